#pragma once

#include <QString>
#include <QStringList>

namespace fontctl {

// Finds families by parts of their names: a name matches when it contains
// every typed word, in any order, without regard to case or accents
// ("sans mono" finds "DejaVu Sans Mono"). Names are compared through their
// keys, which a list computes once per family.
class FamilyFilter {
public:
    FamilyFilter() = default;
    explicit FamilyFilter(const QString& text);

    // The form of a name or a word that matching compares: case-folded, with
    // accents and other combining marks taken off.
    static QString Key(const QString& text);

    // No words: every name matches.
    bool IsEmpty() const { return m_words.isEmpty(); }
    const QStringList& Words() const { return m_words; }
    bool Matches(const QString& key) const;
    // True when every name this filter lets through also passes `wider`, so
    // a list can narrow what `wider` left instead of testing every name.
    bool Narrows(const FamilyFilter& wider) const;

private:
    QStringList m_words; // keys of the typed words
};

} // namespace fontctl
