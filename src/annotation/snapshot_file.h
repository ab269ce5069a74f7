#pragma once

#include <QImage>
#include <QString>
#include <QTimeZone>
#include <cstdint>
#include <string>

// The annotation snapshot file: "HX<date text>@<scale>x.png" in the user's download folder.
namespace halvex::annotation {

// The date text of an instant (whole seconds since 1970) in `zone`: calendar year, month, day,
// a hyphen, 24-hour hour, minute, and the second padded with zeros to five digits
// ("20261217-030400005"). ASCII digits whatever the locale.
std::string snapshotDateText(std::int64_t secondsSince1970,
                             const QTimeZone& zone = QTimeZone::systemTimeZone());

// "HX<date>@<scale>x.png"; from the second save of the same date on, "HX<date>-<n>@<scale>x.png".
QString snapshotFileName(const std::string& dateText, int scale, int counter = 1);

// The scale written into the name: the cover screen's, else the primary screen's, at least 1.
int snapshotScale(double coverScreenFactor, double primaryScreenFactor);

// The user's download folder (XDG user directories); empty when none is known.
QString downloadFolder();

struct SnapshotWrite {
  bool ok = false;
  QString path;   // the file written, or the one that could not be
  QString error;  // why it failed
};

// Encodes `image` as PNG and writes it atomically into `folder` under the first free name for
// the date text (an existing snapshot is never replaced). A missing folder is made first (with its
// parents, as file managers make the XDG user directories).
SnapshotWrite writeSnapshotPng(const QImage& image, const QString& folder,
                               const std::string& dateText, int scale);

}  // namespace halvex::annotation
