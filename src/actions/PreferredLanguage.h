#pragma once

#include "actions/TranslationLanguage.h"
#include "platform/PreferredLanguages.h"

#include <QLocale>

// The translation language of the user's first preferred language: only its language part counts
// ("pt-BR" gives Portuguese), legacy codes included ("iw" gives Hebrew); English when the list is
// empty or that language is not among the 32.
TranslationLanguage preferredTranslationLanguage(const PreferredLanguages& languages);

// The name of the user's first preferred language as the current locale writes it; "English" when the
// list is empty or the language is unknown.
QString preferredLanguageName(const PreferredLanguages& languages, const QLocale& current = QLocale());
