/*
 * Turns the feedback dialog's fields into the text of a mail. The fields are checked first,
 * BuildFeedbackBody then lays them out, and BuildFeedbackMailFile puts the header lines before
 * that body, which it copies unchanged. All of it works on strings, with no file or network
 * access.
 */
#include "mail/feedback_mail.h"

#include "mail/mail_text.h"

// Reports the first problem found. The empty test comes before the address check, which also
// refuses an empty address, so that a missing address gets its own result.
FeedbackInputCheck CheckFeedbackInput(const FeedbackFields& fields) {
    if (fields.name.empty()) return FeedbackInputCheck::kNoName;
    if (fields.email.empty()) return FeedbackInputCheck::kNoEmail;
    if (!CheckMailAddress(fields.email)) return FeedbackInputCheck::kBadEmail;
    return FeedbackInputCheck::kOk;
}

std::string BuildFeedbackBody(const FeedbackFields& f, std::string_view appTitle,
                              std::string_view version) {
    std::string body;
    // The 200 is room for the fixed words, title and version; a longer text just makes the string
    // grow.
    body.reserve(f.name.size() + f.company.size() + f.title.size() + f.email.size() +
                 f.phone.size() + f.address.size() + f.comments.size() + 200);
    body.append(appTitle);
    // Without a version the " v" goes too, leaving the title followed by " comments".
    if (!version.empty()) {
        body += " v";
        body.append(version);
    }
    body += " comments\r\n";
    body += f.name + "\r\n";
    body += f.company + "\r\n";
    body += f.title + "\r\n";
    body += "e-mail:" + f.email + "\r\n";
    body += "Phone: " + f.phone + "\r\n";
    body += f.address + "\r\n";
    body += "Comments:\r\n";
    body += f.comments;
    return body;
}

std::string BuildFeedbackMailFile(const FeedbackHeaders& h, const std::string& body) {
    std::string text;
    text += "Date: " + h.date + "\r\n";
    text += "From: " + h.from + "\r\n";
    text += "Subject: " + h.appTitle + " Comments\r\n";
    text += "To: " + h.to + "\r\n";
    text += "Message-ID: <" + h.messageId + ">\r\n";
    text += "Content-Type: text/plain; charset=iso-8859-1\r\n";
    text += "Content-Transfer-Encoding: quoted-printable\r\n";
    // The empty line ends the headers; anything added after it would be read as body.
    text += "\r\n";
    text += body;
    return text;
}

// One pass over the text: "%s: 50%% %d" with the argument "x" gives "x: 50% %d". Other sequences
// and a '%' at the very end are copied as they are.
std::string FillPlaceholders(std::string_view text, const std::vector<std::string>& args) {
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size()) {
            if (text[i + 1] == 's') {
                if (next < args.size()) out += args[next];
                ++next;
                ++i;
                continue;
            }
            if (text[i + 1] == '%') {
                out += '%';
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::string MailDomainOf(std::string_view address) {
    // The last '@' counts, since a quoted local part may hold one itself.
    size_t at = address.rfind('@');
    return at == std::string_view::npos ? std::string() : std::string(address.substr(at + 1));
}
