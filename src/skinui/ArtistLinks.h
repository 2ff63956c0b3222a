#pragma once

#include <QString>

class QFontMetrics;

namespace skinui {

// A skin's author details come from its coord.ini, which is downloaded with
// the skin: these decide what of them may be handed to the desktop, and how
// they show in a label of a fixed width.

// "mailto:" and the address, percent-encoded, when `address` is one plain
// e-mail address (one "@" between a non-empty local part and domain, no
// blanks, controls or URL delimiters); else empty, so no recipients, headers,
// body or attachments can be slipped into the mail.
QString MailLink(const QString& address);

// `caption` itself when it is an http or https address; else empty.
QString WebLink(const QString& caption);

// `text` as one line that fits `width`: controls shown as U+FFFD, elided at
// the end, its direction kept from turning the label's layout around.
QString FittedLabelText(const QString& text, const QFontMetrics& metrics, int width);

} // namespace skinui
