/*
 * Checks the parts of a feedback mail that need neither window nor network. Fields go through the
 * input check, then into a body, which the file builder puts under its header lines. The expected
 * texts are written out with their line breaks, so a changed order or a lost CRLF fails here.
 */
#include "mail/feedback_mail.h"

#include <gtest/gtest.h>

namespace {

TEST(FeedbackMail, InputIsCheckedNameFirstThenTheAddress) {
    struct Case {
        FeedbackFields fields;
        FeedbackInputCheck want;
    };
    // The second case has both faults and expects kNoName, which fixes the order of the checks.
    const Case cases[] = {
        {{"", "", "", "", "", "", ""}, FeedbackInputCheck::kNoName},
        {{"", "", "", "bad address", "", "", ""}, FeedbackInputCheck::kNoName},
        {{"Jo", "", "", "", "", "", ""}, FeedbackInputCheck::kNoEmail},
        {{"Jo", "", "", "jo smith@b.test", "", "", ""}, FeedbackInputCheck::kBadEmail},
        {{"Jo", "", "", "jo@b.test\r\nBcc: x@y", "", "", ""}, FeedbackInputCheck::kBadEmail},
        {{"Jo", "", "", "jo@b.test", "", "", ""}, FeedbackInputCheck::kOk},
    };
    for (const Case& c : cases) EXPECT_EQ(CheckFeedbackInput(c.fields), c.want) << c.fields.email;
}

TEST(FeedbackMail, BodyAndFileHaveTheirLinesInOrder) {
    FeedbackFields f{"Jo", "Co", "Boss", "jo@b.test", "123", "Street 1\r\nTown", "Line 1\r\nLine 2"};
    std::string body = BuildFeedbackBody(f, "Vigilox", "3.1");
    EXPECT_EQ(body, "Vigilox v3.1 comments\r\nJo\r\nCo\r\nBoss\r\ne-mail:jo@b.test\r\nPhone: 123\r\n"
                    "Street 1\r\nTown\r\nComments:\r\nLine 1\r\nLine 2");
    EXPECT_EQ(BuildFeedbackBody(f, "Vigilox", "").rfind("Vigilox comments\r\n", 0), 0u);
    FeedbackHeaders h{"Mon, 03 Jan 00 09:05:07 EST", "jo@b.test", "Vigilox", "to@c.test", "1.0@h"};
    EXPECT_EQ(BuildFeedbackMailFile(h, "B"),
              "Date: Mon, 03 Jan 00 09:05:07 EST\r\nFrom: jo@b.test\r\nSubject: Vigilox Comments\r\n"
              "To: to@c.test\r\nMessage-ID: <1.0@h>\r\nContent-Type: text/plain; charset=iso-8859-1\r\n"
              "Content-Transfer-Encoding: quoted-printable\r\n\r\nB");
}

TEST(FeedbackMail, PlaceholdersAreFilledWithoutReadingArgumentsAsFormats) {
    EXPECT_EQ(FillPlaceholders("file %s, fax %s, mail %s.", {"R.TXT", "+1", "a@b"}), "file R.TXT, fax +1, mail a@b.");
    // The argument's own %s is copied as text and not filled again; the second placeholder has no
    // argument left and becomes empty.
    EXPECT_EQ(FillPlaceholders("%s and %s", {"%s%n%x"}), "%s%n%x and ");
    // Only %% and %s are special: %d and a single % at the end stay as they are.
    EXPECT_EQ(FillPlaceholders("100%% of %d%", {}), "100% of %d%");
    EXPECT_EQ(MailDomainOf("feedback@vigilox.test"), "vigilox.test");
    // The last @ divides the address, since a quoted local part may contain one.
    EXPECT_EQ(MailDomainOf("\"a@b\"@c.test"), "c.test");
    EXPECT_EQ(MailDomainOf("nobody"), "");
}

}  // namespace
