/*
 * Tests equality of BerthixStatus across its cases: none, localized (a key plus an ordered
 * argument list), external text, and localizedStatus, which wraps another status under a key.
 * Equality must respect the case, the key, the argument order and count, and Unicode-equivalent
 * text, and must recurse through every level of a wrapper chain.
 */
#include <gtest/gtest.h>

#include <BerthixDomain/Status.h>

using namespace Qt::StringLiterals;

namespace {

// Wraps the innermost status first by walking keys backwards, so keys[0] ends up outermost. For
// example, {outer, middle, inner} around x gives outer(middle(inner(x))).
BerthixStatus chain(const QStringList &keys, const BerthixStatus &innermost)
{
    BerthixStatus status = innermost;
    for (auto key = keys.crbegin(); key != keys.crend(); ++key)
        status = BerthixStatus::localizedStatus(*key, status);
    return status;
}

TEST(Status, EqualityByCaseAndPayload)
{
    const QString k = u"profile.saved"_s;
    const BerthixStatus localizedAB = BerthixStatus::localized(k, {u"a"_s, u"b"_s});
    // Omitting the arguments equals passing an empty list.
    EXPECT_EQ(BerthixStatus::localized(k), BerthixStatus::localized(k, {}));
    EXPECT_EQ(localizedAB, BerthixStatus::localized(k, {u"a"_s, u"b"_s}));
    EXPECT_EQ(BerthixStatus::none(), BerthixStatus());
    // The precomposed é and e followed by a combining acute accent must compare equal, both in
    // external text and in localized arguments.
    EXPECT_EQ(BerthixStatus::external(u"Caf\u00e9"_s), BerthixStatus::external(u"Cafe\u0301"_s));
    EXPECT_EQ(BerthixStatus::localized(k, {u"Caf\u00e9"_s}), BerthixStatus::localized(k, {u"Cafe\u0301"_s}));

    const struct
    {
        const char *name;
        BerthixStatus lhs;
        BerthixStatus rhs;
    } unequal[] = {
        {"arguments in another order", localizedAB, BerthixStatus::localized(k, {u"b"_s, u"a"_s})},
        {"fewer arguments", localizedAB, BerthixStatus::localized(k, {u"a"_s})},
        {"other key", BerthixStatus::localized(k), BerthixStatus::localized(u"profile.Saved"_s)},
        {"localized vs wrapper of none", BerthixStatus::localized(k), BerthixStatus::localizedStatus(k, {})},
        {"localized vs external", BerthixStatus::localized(k), BerthixStatus::external(k)},
        {"empty external vs none", BerthixStatus::external(u""_s), BerthixStatus::none()},
        {"wrapper vs its inner status", BerthixStatus::localizedStatus(k, localizedAB), localizedAB},
    };
    // Each pair is checked in both directions, so an asymmetric comparison would be caught.
    for (const auto &c : unequal) {
        SCOPED_TRACE(c.name);
        EXPECT_NE(c.lhs, c.rhs);
        EXPECT_NE(c.rhs, c.lhs);
    }
}

TEST(Status, ChainsCompareEveryLevel)
{
    const BerthixStatus inner = BerthixStatus::external(u"x"_s);
    const QStringList keys{u"outer"_s, u"middle"_s, u"inner"_s};
    EXPECT_EQ(chain(keys, inner), chain(keys, inner));
    // Chains that differ at any single level compare unequal: a middle key, the innermost status,
    // or the depth.
    EXPECT_NE(chain(keys, inner), chain({u"outer"_s, u"other"_s, u"inner"_s}, inner));
    EXPECT_NE(chain(keys, inner), chain(keys, BerthixStatus::external(u"y"_s)));
    EXPECT_NE(chain(keys, inner), chain({u"outer"_s, u"middle"_s}, inner));

    // A shared nested status is one value seen from several wrappers.
    const BerthixStatus shared = chain(keys, inner);
    EXPECT_EQ(BerthixStatus::localizedStatus(u"a"_s, shared), BerthixStatus::localizedStatus(u"a"_s, shared));
}

} // namespace
