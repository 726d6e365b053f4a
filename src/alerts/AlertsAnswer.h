#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace tw {

// One alert message of the weather service's alerts answer (CAP fields in
// GeoJSON). Every text is kept as received; times are ISO 8601 texts.
struct CapAlert {
    QString id; // "urn:oid:…", the message's own identifier
    QString event;
    QString severity;
    QString certainty;
    QString urgency;
    QString headline;
    QString nwsHeadline; // parameters.NWSheadline, the first of them
    QString description;
    QString instruction;
    QString sent;
    QString effective;
    QString onset;
    QString expires;
    QString ends;
    QString messageType; // "Alert", "Update" or "Cancel"
    QString areaDesc;    // the zones' names, "; " between them
    QString senderName;
    QStringList zones; // geocode.UGC
    // The earlier messages of the same event: their identifiers and when
    // each was sent.
    QStringList references;
    QStringList referencesSent;
    QStringList vtec; // parameters.VTEC
};

struct AlertsAnswer {
    QString updated; // the collection's own time
    QList<CapAlert> alerts;
};

// Reads an alerts answer: a GeoJSON FeatureCollection. None for anything
// else (an error document, a page, truncated bytes, features none of which
// is an alert); features that are not alerts (an id and an event) among
// alerts are left out.
[[nodiscard]] std::optional<AlertsAnswer> parseAlertsAnswer(const QByteArray& body);

// One VTEC string, "/O.CON.KAKQ.SC.Y.0093.181103T1200Z-181104T0000Z/".
struct VtecCode {
    QString action;       // NEW, CON, EXT, EXA, EXB, UPG, CAN, EXP, COR, ROU
    QString office;       // KAKQ
    QString phenomena;    // SC
    QString significance; // W, A, Y, S
    QString number;       // 0093
    // The event across its messages: office, phenomena, significance, number.
    [[nodiscard]] QString eventKey() const { return office + '.' + phenomena + '.' + significance + '.' + number; }
};
[[nodiscard]] std::optional<VtecCode> parseVtec(const QString& text);

} // namespace tw
