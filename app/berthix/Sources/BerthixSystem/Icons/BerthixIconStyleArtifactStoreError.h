#pragma once

#include <exception>

// Why a style artifact index file was refused while opening. The store answers it by setting the file aside and
// starting an empty index, so it leaves the store only when that fresh file is refused too.
class BerthixIconStyleArtifactStoreError : public std::exception
{
public:
    enum class Case {
        // Not an index of this version: foreign tables, another schema version, a missing table or a failed
        // integrity check.
        incompatibleSchema,
    };

    static BerthixIconStyleArtifactStoreError incompatibleSchema()
    {
        return BerthixIconStyleArtifactStoreError(Case::incompatibleSchema);
    }

    Case errorCase() const { return m_case; }
    const char *what() const noexcept override;

private:
    explicit BerthixIconStyleArtifactStoreError(Case errorCase)
        : m_case(errorCase)
    {
    }

    Case m_case;
};
