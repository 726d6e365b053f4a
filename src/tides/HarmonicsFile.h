#pragma once

#include "HarmonicTides.h"

#include <QHash>
#include <QMutex>
#include <QString>
#include <optional>

namespace tw {

// The tide stations of a harmonics file (the TCD format): the NOAA ones by
// station number. The file is read once, when first asked; the reading
// library keeps one open file for the whole process, so every use goes
// through one lock.
class HarmonicsFile {
public:
    // The file at `path`, shared by every caller that names it.
    static HarmonicsFile& at(const QString& path);

    // False when the file cannot be opened (not installed, not a TCD file).
    [[nodiscard]] bool available();
    // The station with this NOAA number, with its tables for the years
    // `firstYear`..`lastYear`; nothing when the file has no tide station of
    // that number (or none with levels in feet or metres).
    [[nodiscard]] std::optional<HarmonicStation> station(const QString& id, int firstYear, int lastYear);
    // The time zone (an IANA name) of the station with this NOAA number;
    // nothing when the file has no such station or names no zone.
    [[nodiscard]] std::optional<QString> timeZone(const QString& id);
    // Every NOAA tide station number in the file.
    [[nodiscard]] QList<QString> stationIds();

private:
    explicit HarmonicsFile(QString path) : m_path(std::move(path)) {}
    bool openLocked();
    std::optional<HarmonicStation> readLocked(int record, int firstYear, int lastYear);

    QString m_path;
    bool m_tried = false;
    bool m_open = false;
    QHash<QString, int> m_records; // NOAA number to record
};

} // namespace tw
