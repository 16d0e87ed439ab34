/*
 * Gives the index refusal error one fixed message, whatever its case.
 */
#include "BerthixIconStyleArtifactStoreError.h"

const char *BerthixIconStyleArtifactStoreError::what() const noexcept
{
    return "the style artifact index has an incompatible schema";
}
