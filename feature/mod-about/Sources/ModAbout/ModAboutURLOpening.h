#pragma once

#include <QtCore/QUrl>

// Hands a validated address to whatever opens it.
class ModAboutURLOpening
{
public:
    virtual ~ModAboutURLOpening() = default;
    // True when the address was handed to a handler.
    virtual bool open(const QUrl &url) = 0;
};

// Opens addresses with the desktop's handler for their scheme.
class ModAboutWorkspaceURLOpener final : public ModAboutURLOpening
{
public:
    bool open(const QUrl &url) override;
};
