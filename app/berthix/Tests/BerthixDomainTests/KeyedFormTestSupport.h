#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>

#include <BerthixDomain/DecodingError.h>

// Readable failure messages for texts.
inline void PrintTo(const QString &text, std::ostream *stream)
{
    *stream << '"' << text.toStdString() << '"';
}

namespace BerthixDomainTesting {

// A keyed container from JSON text; the tables of keyed-form cases are easier to read as JSON.
inline QJsonObject jsonObject(const char *text)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
    EXPECT_TRUE(document.isObject()) << text;
    return document.object();
}

// What a decoding that must fail reported, or absent when it did not fail.
struct ExpectedFailure
{
    BerthixDomain::DecodingError::Kind kind;
    QStringList codingPath;
};

inline void expectDecodingFailure(const std::function<void()> &decode, const ExpectedFailure &expected)
{
    try {
        decode();
        ADD_FAILURE() << "decoding succeeded";
    } catch (const BerthixDomain::DecodingError &error) {
        EXPECT_EQ(error.kind(), expected.kind) << error.what();
        EXPECT_EQ(error.codingPath(), expected.codingPath) << error.what();
    }
}

} // namespace BerthixDomainTesting
