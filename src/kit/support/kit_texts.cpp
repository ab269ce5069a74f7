#include "kit/support/kit_texts.h"

#include "shell/util/tc_public_util.h"

namespace halvex::kit {

QString kitLocalizedString(const char* key) { return TCPublicUtil::localizedString(key); }

bool kitIsBaseOfCurrentLanguage() { return TCPublicUtil::isBaseOfCurrentLanguage(); }

QString withoutPlaceholders(QString text) { return text.remove(QStringLiteral("%@")); }

}  // namespace halvex::kit
