#pragma once

#include <QString>

// Localised texts of the kit's controls.
namespace halvex::kit {

// The text for `key` from our bundle's string table of the first preferred language (Simplified
// Chinese or English), else English; the key itself when no table has it.
QString kitLocalizedString(const char* key);

// True unless the first preferred language is Chinese.
bool kitIsBaseOfCurrentLanguage();

// The text with every "%@" placeholder taken out (rows that show a text meant for a format).
QString withoutPlaceholders(QString text);

}  // namespace halvex::kit
