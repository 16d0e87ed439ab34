/*
 * Gives each error kind a fixed message for what(); the keychain's detail text is never included.
 */
#include "QZSecureValueStore.h"

const char *QZSecureStorageError::what() const noexcept
{
    switch (m_kind) {
    case Kind::unavailable:
        return "the keychain is not available";
    case Kind::denied:
        return "the keychain refused access";
    case Kind::failed:
        return "the keychain failed";
    }
    return "the keychain failed";
}
