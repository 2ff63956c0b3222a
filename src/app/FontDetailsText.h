#pragma once

#include <platform/fonts/FontFacts.h>

#include <QString>
#include <vector>

// What the font details window shows: one section per face, as rich text with
// its links and as the plain text "Copy all" copies. A link to a file's folder
// is "folder:N" for the N-th file; a web address is a link only when it is an
// http or https address.
struct FontDetailsText {
    QString html;
    QString plain;

    static FontDetailsText Make(const std::vector<platform::FontFileFacts>& files);
};
