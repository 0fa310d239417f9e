/*
 * Checks ResponseMessage identity, the text forms of its Role and Status enumerators, and how
 * those enumerators hash. Equality depends on the id alone, and a message built without an id gets
 * its own. Text conversion is exact in both directions and refuses any other spelling. Hashing
 * goes through the text form, so a QSet of roles keeps one entry for each role.
 */
#include "ai/ResponseMessage.h"
#include "support/QtPrinters.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

using Role = ResponseMessage::Role;
using Status = ResponseMessage::Status;

TEST(ResponseMessage, MessagesAreEqualExactlyWhenTheirIdsAre)
{
    const QUuid id = QUuid::createUuid();
    const ResponseMessage a(id, "one", Role::user, false, Status::finished);
    const ResponseMessage b(id, "two", Role::assistant, true, Status::failure);
    // Built without an id, so each gets its own id: c and d match in every other field and still
    // compare unequal.
    const ResponseMessage c("one", Role::user, false, Status::finished);
    const ResponseMessage d("one", Role::user, false, Status::finished);
    // Text, role, flag and status all differ, yet the shared id alone makes them equal.
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == c);
    EXPECT_FALSE(c == d);
}

// Each enumerator must turn into its lower-case word and come back from that same word.
TEST(ResponseMessage, TextFormsConvertBothWaysAndNothingElseConverts)
{
    const QList<std::pair<Role, QString>> roles = {
        {Role::assistant, "assistant"}, {Role::tool, "tool"}, {Role::user, "user"}, {Role::system, "system"}};
    for (const auto& [role, text] : roles) {
        EXPECT_EQ(ResponseMessage::text(role), text);
        EXPECT_EQ(ResponseMessage::roleFromText(text), role);
    }
    const QList<std::pair<Status, QString>> statuses = {{Status::initial, "initial"},
                                                        {Status::updating, "updating"},
                                                        {Status::finished, "finished"},
                                                        {Status::failure, "failure"}};
    for (const auto& [status, text] : statuses) {
        EXPECT_EQ(ResponseMessage::text(status), text);
        EXPECT_EQ(ResponseMessage::statusFromText(text), status);
    }
    // Matching is exact: other letter cases, a leading blank, a status word, qualified enumerator
    // names and the empty text are all refused.
    for (const QString text : {"Assistant", "USER", "", " tool", "finished", "Role::user", "ResponseMessage::user"})
        EXPECT_FALSE(ResponseMessage::roleFromText(text)) << text.toStdString();
    for (const QString text : {"Initial", "", "user", "done"})
        EXPECT_FALSE(ResponseMessage::statusFromText(text)) << text.toStdString();
}

TEST(ResponseMessage, EnumeratorsHashByTheirTextForms)
{
    // Both sides get the seed 7, so the role must hash exactly as its text form does under that
    // seed.
    EXPECT_EQ(qHash(Role::tool, 7), qHash(QStringLiteral("tool"), 7));
    EXPECT_EQ(qHash(Status::failure, 7), qHash(QStringLiteral("failure"), 7));
    const QSet<Role> roles{Role::assistant, Role::tool, Role::user, Role::system, Role::user};
    // The repeated user collapses, which leaves one entry for each of the four roles.
    EXPECT_EQ(roles.size(), 4);
}

} // namespace
