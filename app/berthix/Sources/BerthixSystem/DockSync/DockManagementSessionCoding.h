#pragma once

#include <QByteArray>
#include <QString>

#include <stdexcept>

#include <BerthixSystem/DockSync/BerthixDockManagementSession.h>

namespace BerthixSystem {

// A session file whose property list is well formed but is not a session: a required key missing, a value of the
// wrong type, an unknown phase.
class DockManagementSessionDecodingError : public std::runtime_error
{
public:
    explicit DockManagementSessionDecodingError(const QString &detail);
};

// The session file's form: a binary property list whose top-level dictionary is keyed by the record's field
// names, absent optional fields left out.
namespace DockManagementSessionCoding {

// Throws HostPlatform::PropertyListError for a value the property-list writer cannot carry.
QByteArray encode(const BerthixDockManagementSession &session);
// Throws HostPlatform::PropertyListError when the bytes are no property list, and
// DockManagementSessionDecodingError when they are not a session. Keys of no field are ignored.
BerthixDockManagementSession decode(const QByteArray &bytes);

} // namespace DockManagementSessionCoding

} // namespace BerthixSystem
