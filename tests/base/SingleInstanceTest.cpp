#include "base/SingleInstance.h"

#include <QCoreApplication>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

namespace qm {
namespace {

// A name no other test run or real program uses.
QString uniqueName()
{
    return QStringLiteral("QUIZMARO2012_TEST_%1_").arg(QUuid::createUuid().toString(QUuid::Id128));
}

TEST(SingleInstance, SecondHolderIsRefusedUntilTheFirstIsGone)
{
    const QString name = uniqueName();
    auto first = std::make_unique<SingleInstance>(name);
    ASSERT_TRUE(first->acquire());
    EXPECT_TRUE(first->acquire()) << "asking again keeps the marker";

    SingleInstance second(name);
    EXPECT_FALSE(second.acquire());

    first.reset();
    EXPECT_TRUE(second.acquire());
}

TEST(SingleInstance, DifferentNamesDoNotMeet)
{
    SingleInstance a(uniqueName());
    SingleInstance b(uniqueName());
    EXPECT_TRUE(a.acquire());
    EXPECT_TRUE(b.acquire());
}

}  // namespace
}  // namespace qm
