#pragma once

#include <QColor>
#include <QString>

#include <cstdint>
#include <functional>

// The colour palette. Each method returns a block that the caller invokes for a colour:
// HXColor::white()(0.9) is white at alpha 0.9; HXColor::Color()(0x3876FF, 1.0f) is the main blue.
struct HXColor {
  // 0xRRGGBB (bits above 24 are dropped, so -1 is white) and an alpha, passed on unchanged.
  using RgbBlock = std::function<QColor(std::int32_t rgb, float alpha)>;
  // A colour text such as "#3876ff" or "0x3876FF"; anything unreadable gives the clear colour.
  using HexBlock = std::function<QColor(const QString& text, float alpha)>;
  // A named colour at the given alpha (narrowed to float, as the Color block takes it).
  using NamedBlock = std::function<QColor(double alpha)>;

  static RgbBlock Color();
  static HexBlock HexStrToColor();

  static NamedBlock white();
  static NamedBlock black();
  static NamedBlock mainBlueColor();
  static NamedBlock mainLghtBlueColor();
  static NamedBlock titleColor();
  static NamedBlock borderGrayColor();
  static NamedBlock borderLightGrayColor();
  static NamedBlock buttonRedColor();
  static NamedBlock buttonHoverRedColor();
  static NamedBlock buttonHoverLightBlueColor();
  static NamedBlock buttonHoverBlueColor();
  static NamedBlock linkButtonHoverBlueColor();
  static NamedBlock buttonHoverGrayColor();
  static NamedBlock buttonHoverDarkGrayColor();
  static NamedBlock buttonClickGrayColor();
  static NamedBlock buttonClickDarkGrayColor();
  static NamedBlock errorTitleColor();
  static NamedBlock cellSelectedColor();
  static NamedBlock seperatorBgColor();
};
