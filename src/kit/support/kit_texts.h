#pragma once

#include <QString>

// Localised texts of the kit's controls.
namespace halvex::kit {

// The text for `key` as every window looks it up (the main client's table when its bundle is
// reachable, else ours); the key itself when there is no text.
QString kitLocalizedString(const char* key);

// True unless the first preferred language is Chinese.
bool kitIsBaseOfCurrentLanguage();

// The text with every "%@" placeholder taken out (rows that show a text meant for a format).
QString withoutPlaceholders(QString text);

}  // namespace halvex::kit
