#pragma once

#include <QString>

#include <optional>

#include <BerthixDomain/IconStyle.h>

// The sources that one rendered style icon was made from. A rendered file is reused only while every one of these
// is unchanged; the fingerprints are opaque texts to the index and are compared character by character.
struct BerthixIconStyleArtifactDescriptor
{
    QString rendererVersion;
    BerthixIconStyleID style = BerthixIconStyleID::roseGold;
    QString bundleID;
    // Standardised path of the application bundle.
    QString appPath;
    // Standardised path of the configured icon file; empty when the configuration names none.
    QString iconPath;
    // SHA-256 hex digest of the bundle's and icon file's metadata.
    QString sourceQuickFingerprint;
    // SHA-256 hex digest of the source picture's bytes; absent when the caller does not know the picture, in which
    // case a lookup ignores the recorded one.
    std::optional<QString> sourceContentFingerprint;

    bool operator==(const BerthixIconStyleArtifactDescriptor &) const = default;
};
