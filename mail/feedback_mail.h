// The feedback mail as text: the input checks of the feedback dialog, its body and the mail
// file ("REGINFO.TXT") with its header lines, and the safe filling of the dialog's messages.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct FeedbackFields {
    std::string name, company, title, email, phone, address, comments;
};

// What the input check found, in the order it checks.
enum class FeedbackInputCheck { kOk, kNoName, kNoEmail, kBadEmail };
FeedbackInputCheck CheckFeedbackInput(const FeedbackFields& fields);

// The body (the file's lines after the empty line): the program line, the contact fields and
// the comments as typed, lines ending in CR LF, the comments without a final line end.
std::string BuildFeedbackBody(const FeedbackFields& fields, std::string_view appTitle,
                              std::string_view version);

struct FeedbackHeaders {
    std::string date;       // FormatMailDate
    std::string from;       // the e-mail field
    std::string appTitle;   // "Subject: <title> Comments"
    std::string to;         // the recipient's address
    std::string messageId;  // MakeMessageId, without the angle brackets
};

// The whole mail file: the seven header lines, an empty line and the body.
std::string BuildFeedbackMailFile(const FeedbackHeaders& headers, const std::string& body);

// The text with each "%s" replaced by the next argument ("%%" is a "%"); missing arguments
// become empty. Arguments are never read as formats, whatever they contain.
std::string FillPlaceholders(std::string_view text, const std::vector<std::string>& args);

// "example.com" for "someone@example.com", empty when there is no '@'.
std::string MailDomainOf(std::string_view address);
