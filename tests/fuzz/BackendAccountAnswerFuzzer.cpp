#include "FuzzInput.h"

#include <BaseNetwork/QZCMSBackendError.h>
#include <ModAccount/ModAccountEmailLoginResponses.h>
#include <ModAccount/ModAccountUserOrder.h>
#include <ModAccountAPI/ModAccountTypes.h>

#include <QJsonDocument>
#include <QJsonObject>

namespace {

template<typename Decode>
void refusedAsDecodingOnly(Decode decode)
{
    try {
        decode();
    } catch (const QZCMSBackendError &) {
    }
}

} // namespace

// Every account answer of the backend is read by one of these: an answer they do not take is refused with the
// backend client's error (or read as nothing), never a crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray body = FuzzInput::bytes(data, size);
    refusedAsDecodingOnly([&] { ModAccountEmailLoginResponses::accountStatus(body); });
    refusedAsDecodingOnly([&] { ModAccountEmailLoginResponses::code(body); });
    refusedAsDecodingOnly([&] { ModAccountEmailLoginResponses::login(body); });
    refusedAsDecodingOnly([&] { ModAccountEmailLoginResponses::deletion(body); });
    ModAccountUserOrder::decode(body);
    ModAccountSession::fromJson(QJsonDocument::fromJson(body).object());
    return 0;
}
