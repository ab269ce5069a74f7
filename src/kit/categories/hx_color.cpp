#include "kit/categories/hx_color.h"

#include <cstdio>

namespace {

QColor rgbColor(std::int32_t rgb, float alpha) {
  const auto value = static_cast<std::uint32_t>(rgb);
  return QColor::fromRgbF(static_cast<float>(((value & 0xFF0000u) >> 16) / 255.0),
                          static_cast<float>(((value & 0xFF00u) >> 8) / 255.0),
                          static_cast<float>((value & 0xFFu) / 255.0), alpha);
}

QColor hexColor(const QString& text, float alpha) {
  QString s = text.trimmed().toUpper();
  const QColor clear = QColor::fromRgbF(0, 0, 0, 0);
  if (s.size() < 6) return clear;
  if (s.startsWith(QLatin1Char('#'))) s.remove(0, 1);
  if (s.startsWith(QLatin1String("0X"))) s.remove(0, 2);
  if (s.size() != 6) return clear;
  // "%x" semantics: read hex digits from the start, stop at the first one that is not.
  const QByteArray latin = s.toLatin1();
  unsigned int value = 0;
  if (std::sscanf(latin.constData(), "%x", &value) != 1) return clear;
  return rgbColor(static_cast<std::int32_t>(value & 0xFFFFFFu), alpha);
}

HXColor::NamedBlock named(std::int32_t rgb) {
  return [rgb](double alpha) { return HXColor::Color()(rgb, static_cast<float>(alpha)); };
}

}  // namespace

HXColor::RgbBlock HXColor::Color() { return &rgbColor; }
HXColor::HexBlock HXColor::HexStrToColor() { return &hexColor; }

HXColor::NamedBlock HXColor::white() { return named(0xFFFFFF); }
HXColor::NamedBlock HXColor::black() { return named(0x000000); }
HXColor::NamedBlock HXColor::mainBlueColor() { return named(0x3876FF); }
HXColor::NamedBlock HXColor::mainLghtBlueColor() { return named(0x69AEFF); }
HXColor::NamedBlock HXColor::titleColor() { return named(0x393946); }
HXColor::NamedBlock HXColor::borderGrayColor() { return named(0xD8D8D8); }
HXColor::NamedBlock HXColor::borderLightGrayColor() { return named(0xEBEBEB); }
HXColor::NamedBlock HXColor::buttonRedColor() { return named(0xF94B4B); }
HXColor::NamedBlock HXColor::buttonHoverRedColor() { return named(0xFF7A7A); }
HXColor::NamedBlock HXColor::buttonHoverLightBlueColor() { return named(0x87BEFF); }
HXColor::NamedBlock HXColor::buttonHoverBlueColor() { return named(0x6393FD); }
HXColor::NamedBlock HXColor::linkButtonHoverBlueColor() { return named(0x6998FF); }
HXColor::NamedBlock HXColor::buttonHoverGrayColor() { return named(0xF8FAFD); }
HXColor::NamedBlock HXColor::buttonHoverDarkGrayColor() { return named(0xFBFBFB); }
HXColor::NamedBlock HXColor::buttonClickGrayColor() { return named(0xEEEEEE); }
HXColor::NamedBlock HXColor::buttonClickDarkGrayColor() { return named(0xEFEFEF); }
HXColor::NamedBlock HXColor::errorTitleColor() { return named(0xF94B4B); }
HXColor::NamedBlock HXColor::cellSelectedColor() { return named(0xECEFF5); }
HXColor::NamedBlock HXColor::seperatorBgColor() { return named(0xFAFBFD); }
