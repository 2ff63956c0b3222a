#include "FamilyFilter.h"

#include <algorithm>

namespace fontctl {

FamilyFilter::FamilyFilter(const QString& text)
{
    const QStringList words = text.split(QChar(u' '), Qt::SkipEmptyParts);
    for (const QString& word : words) {
        const QString key = Key(word.trimmed());
        if (!key.isEmpty() && !m_words.contains(key))
            m_words.append(key);
    }
}

QString FamilyFilter::Key(const QString& text)
{
    // Most names are plain ASCII, which has no marks to drop: lowering its
    // letters is its whole key, and a list's first filtering stays within a frame.
    const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii)
        return text.toLower();
    // Decomposed, an accented letter is its base letter and its marks; the
    // marks are dropped, so "é" and "e" compare equal.
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString key;
    key.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        const QChar::Category category = c.category();
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
            || category == QChar::Mark_Enclosing)
            continue;
        key.append(c);
    }
    return key.toCaseFolded();
}

bool FamilyFilter::Matches(const QString& key) const
{
    return std::all_of(m_words.begin(), m_words.end(),
                       [&](const QString& word) { return key.contains(word); });
}

bool FamilyFilter::Narrows(const FamilyFilter& wider) const
{
    // Each word of the wider filter lies inside one of ours, so a name that
    // holds all of ours holds all of its.
    return std::all_of(wider.m_words.begin(), wider.m_words.end(), [&](const QString& old) {
        return std::any_of(m_words.begin(), m_words.end(), [&](const QString& w) { return w.contains(old); });
    });
}

} // namespace fontctl
