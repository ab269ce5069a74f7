// The caller's picture is outside input: strict Base64, caps on every size, PNG and JPEG only.
#include "incoming_notice/avatar_decoding.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <string>

#include "incoming_notice/hx_incoming_notice_view.h"
#include "incoming_notice/hx_incoming_notice_window.h"
#include "incoming_notice/hx_incoming_notice_window_controller.h"
#include "incoming_notice/notice_avatar_view.h"
#include "shell/message/action_codes.h"
#include "shell/message/json_value.h"
#include "shell/util/tc_public_util.h"

using namespace halvex::incoming_notice;

namespace {

std::string encoded(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(image.save(&buffer, format));
  return bytes.toStdString();
}

QImage picture(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(QColor(0x38, 0x76, 0xFF));
  return image;
}

// CRC-32 as PNG chunks carry it (ISO 3309), over the chunk's type and data.
std::uint32_t pngCrc(std::string_view bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return crc ^ 0xFFFFFFFFu;
}

std::string base64(const std::string& bytes) { return TCPublicUtil::base64StringFromData(bytes); }

}  // namespace

TEST(AvatarDecodingTest, Base64IsReadStrictly) {
  struct Row {
    const char* text;
    std::optional<std::string> bytes;
  };
  const Row rows[] = {
      {"", std::string()},
      {"TWFu", std::string("Man")},
      {"TWE=", std::string("Ma")},
      {"TQ==", std::string("M")},
      {"+/+/", std::string("\xFB\xFF\xBF", 3)},
      {"TWFuTQ==", std::string("ManM")},
      // Padding is required.
      {"TWE", std::nullopt},
      {"TQ", std::nullopt},
      // No white space or line breaks, anywhere.
      {"TW Fu", std::nullopt},
      {"TWFu\n", std::nullopt},
      {"TWFu\r\nTWFu", std::nullopt},
      {" TWFu", std::nullopt},
      // Only the standard alphabet: not the URL-safe one, nothing else.
      {"-_-_", std::nullopt},
      {"TW*u", std::nullopt},
      {"TWF\xC3\xA9", std::nullopt},
      // "=" only at the end, at most two.
      {"T===", std::nullopt},
      {"====", std::nullopt},
      {"TQ==TWFu", std::nullopt},
      {"TW=u", std::nullopt},
      {"T=E=", std::nullopt},
      // The unused bits of the last group must be zero.
      {"TR==", std::nullopt},
      {"TWF=", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(decodeBase64Strict(row.text), row.bytes);
  }
  // A NUL inside the text is outside the alphabet too.
  EXPECT_EQ(decodeBase64Strict(std::string_view("TW\0u", 4)), std::nullopt);
}

TEST(AvatarDecodingTest, Base64HasASizeCap) {
  const std::string text = base64(std::string(300, 'x'));  // 300 bytes
  EXPECT_TRUE(decodeBase64Strict(text, 300).has_value());
  EXPECT_FALSE(decodeBase64Strict(text, 299).has_value());
  // A text longer than the cap allows is refused before any decoding.
  EXPECT_TRUE(avatarFromBase64(std::string(kMaxAvatarBase64Length + 4, 'A')).isNull());
}

TEST(AvatarDecodingTest, OnlyPngAndJpegPicturesAreShown) {
  const QImage source = picture(64, 48);
  const QImage png = avatarFromBase64(base64(encoded(source, "PNG")));
  ASSERT_FALSE(png.isNull());
  EXPECT_EQ(png.size(), QSize(64, 48));
  EXPECT_EQ(QColor(png.pixel(10, 10)), QColor(0x38, 0x76, 0xFF));
  EXPECT_EQ(avatarFromBase64(base64(encoded(source, "JPEG"))).size(), QSize(64, 48));

  // Formats Qt reads but a caller's picture never comes in, and bytes that are no picture.
  for (const char* format : {"BMP", "PPM", "XPM", "ICO", "GIF"}) {
    SCOPED_TRACE(format);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!source.save(&buffer, format)) continue;  // no writer for it here
    EXPECT_TRUE(avatarFromBase64(base64(bytes.toStdString())).isNull());
  }
  const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'/>";
  EXPECT_TRUE(avatarFromBase64(base64(svg)).isNull());
  EXPECT_TRUE(avatarFromBase64(base64("plain text")).isNull());
  EXPECT_TRUE(avatarFromBase64("").isNull());

  // A damaged file with the right signature shows nothing either.
  std::string cut = encoded(source, "PNG");
  cut.resize(cut.size() / 2);
  EXPECT_TRUE(avatarFromBase64(base64(cut)).isNull());
  EXPECT_TRUE(decodeAvatarImage(std::string("\x89PNG\r\n\x1a\n", 8)).isNull());
  EXPECT_TRUE(decodeAvatarImage(std::string("\xFF\xD8\xFF", 3)).isNull());
}

TEST(AvatarDecodingTest, OversizedPicturesAreRefused) {
  // Small files that announce large pictures: refused from the header, before their pixels.
  EXPECT_FALSE(decodeAvatarImage(encoded(picture(kMaxAvatarSide, 4), "PNG")).isNull());
  EXPECT_TRUE(decodeAvatarImage(encoded(picture(kMaxAvatarSide + 1, 4), "PNG")).isNull());
  EXPECT_TRUE(decodeAvatarImage(encoded(picture(4, kMaxAvatarSide + 1), "JPEG")).isNull());

  // A PNG header that claims 100000 x 100000 pixels.
  std::string png = encoded(picture(1, 1), "PNG");
  const auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) png[at + i] = static_cast<char>((v >> (24 - 8 * i)) & 0xFF);
  };
  put32(16, 100000);
  put32(20, 100000);
  put32(29, pngCrc(std::string_view(png).substr(12, 17)));  // the header chunk stays intact
  EXPECT_TRUE(decodeAvatarImage(png).isNull());
}

TEST(AvatarDecodingTest, TheNoticeShowsAPictureOnlyForAValidText) {
  HXIncomingNoticeWindowController controller([](const JsonValue&) {});
  const std::string good = base64(encoded(picture(32, 32), "PNG"));
  auto call = [](std::int64_t index, const JsonValue& avatar) {
    JsonValue value = {{"call_index", index}, {"call_desc", "Ada"}};
    if (!avatar.is_null()) value["call_avatar"] = avatar;
    return JsonValue{
        {kActionTarget, 6}, {kActionType, 13}, {kActionKey, 237}, {kActionValue, value}};
  };
  auto avatar236 = [](const JsonValue& value) {
    return JsonValue{
        {kActionTarget, 6}, {kActionType, 13}, {kActionKey, 236}, {kActionValue, value}};
  };
  controller.recieveMessage(call(1, good));
  HXNoticeAvatarView* view = controller.window()->noticeView()->avatarImageView();
  EXPECT_FALSE(view->image().isNull());
  // A picture text with a line break is not strict Base64: no picture.
  controller.recieveMessage(avatar236(good.substr(0, 8) + "\n" + good.substr(8)));
  EXPECT_TRUE(view->image().isNull());
  controller.recieveMessage(avatar236(good));
  EXPECT_FALSE(view->image().isNull());
  // A value that is not text leaves the picture on show.
  controller.recieveMessage(avatar236(12));
  EXPECT_FALSE(view->image().isNull());
  // A new call without a picture shows none, not the previous caller's.
  controller.recieveMessage(call(2, JsonValue()));
  EXPECT_TRUE(view->image().isNull());
}
