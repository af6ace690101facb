// The recovery file of the mail being written: nothing typed is lost when brivolta is killed or
// the machine goes down while a mail is open.
//
//   Form1 owns one Wiederherstellung (Form1::Sicherung). While the header area is in the writing
//   state, every change of recipients, subject, body, attachment list, sender or options is
//   written to WiederherstellungsDatei(AppPfad) at most SicherungsAbstand ms later (by rename,
//   readable by the owner only). Sending, saving as a draft and discarding remove the file
//   (Entfernen); leaving the writing state otherwise writes what is pending (Sichern).
//   At the next start, WiederherstellungUebernehmen turns a file left behind into an ordinary
//   draft in the drafts folder and tells the user once where it is. Nothing is ever sent.
//   The file is removed only when what it holds is safe elsewhere: a mail that cannot become a
//   draft, a file that cannot be read whole, and one that a new mail would take over are kept
//   under a name of their own ("mail_yyyymmdd_hhmmss.wdh", WiederherstellungAufbewahren), and the
//   user is told once where.
#pragma once

#include "programm.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class Form1;
class QTimer;

// The recovery file in the installation folder.
QString WiederherstellungsDatei(const QString& appPfad);

// What the header area holds while a mail is written.
struct Schreibstand {
    QString an, cc, bcc, betreff, text;
    QStringList anlagen;   // the entries of the attachment list, as typed
    QString absender;      // the chosen sender address when it is not the own address (entry 0)
    bool leseBest = false;
    bool hoheWichtigkeit = false;

    // Nothing worth keeping: no recipient, subject, text or attachment.
    bool leer() const;
};

// The recovery file's content (JSON, UTF-8), and back; nullopt for a file that is no such content,
// or that holds a key this reader does not know or a value of another type (read whole or not).
QByteArray SchreibstandKodieren(const Schreibstand& s);
std::optional<Schreibstand> SchreibstandLesen(const QByteArray& inhalt);

// The body of the draft made from a recovered mail: the text as written, followed by what the
// draft file has no line for (CC, Bcc, attachments, another sender, the options that differ
// from the account's presets), each on a line of its own under a marker line.
QString WiederhergestellterText(const Schreibstand& s, bool leseBestVorgabe);

// At start: a recovery file left behind becomes a draft in w.EntwuerfePfad under a name of its
// own, and the user is told where it is. An empty mail is only removed. A file that cannot be
// read whole or turned into a draft is kept under a name of its own, and the user is told where.
void WiederherstellungUebernehmen(const Programmwerte& w);

// Moves the recovery file of `appPfad` to a free name "mail_yyyymmdd_hhmmss.wdh" beside it and
// answers that path; the recovery file's own path when it cannot be moved; empty when there is
// no recovery file.
QString WiederherstellungAufbewahren(const QString& appPfad);
// "Sie bleibt in der Datei … erhalten." for a path of WiederherstellungAufbewahren.
QString AufbewahrtText(const QString& datei);

class Wiederherstellung : public QObject {
    Q_OBJECT
public:
    explicit Wiederherstellung(Form1& fenster);

    int SicherungsAbstand = 3000;  // ms from a change to its saving at most

    // A change in the writing state: saved within SicherungsAbstand.
    void Geaendert();
    // Writes what the header area holds now (an empty mail removes the file).
    void Sichern();
    // Writes only when a change is pending.
    void Nachholen();
    // The mail was sent, saved as a draft or discarded: the file goes.
    void Entfernen();
    // A new mail begins: a file still there belongs to an earlier mail that is nowhere else;
    // it is kept under a name of its own and the user is told where.
    void Beginnen();
    // The mail could not become a draft: writes what is pending and keeps the file under a name
    // of its own (WiederherstellungAufbewahren), so that no later mail takes it over.
    QString Aufbewahren();

private:
    Form1& f;
    QTimer* timer;
    bool offen = false;  // a change not yet written
    bool gemeldet = false;  // the user was told that the file cannot be written
};
