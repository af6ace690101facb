/*
 * Text helpers for writing mail: the German date line, the attachment line and header block of a
 * quoted mail, quoting with "> ", splitting the address fields into one triple per send, reading a
 * port number, and the content of a draft file. ZitatBilden builds on ZitatMarkieren.
 * EntwurfInhalt checks the thread ids with MessageIds and VerweiseKuerzen and folds them with
 * KopfzeileFalten.
 */
#include "zitat.h"

#include "messageids.h"

#include "adressen.h"
#include "texte.h"

#include <cmath>
#include <limits>

namespace {
const QString crlf = QStringLiteral("\r\n");

// A value of a header line of the draft stays on its line.
QString EinZeilig(QString wert)
{
    // CRLF is replaced first, so one line break becomes one space rather than two.
    wert.replace(QLatin1String("\r\n"), QLatin1String(" "));
    wert.replace(QLatin1Char('\r'), QLatin1Char(' '));
    wert.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return wert;
}

// Takes the text before the first space of a list as the next address; the list keeps what
// follows it. Empty when the list holds no space.
QString NaechsteAdresse(QString& liste)
{
    const qsizetype leer = liste.indexOf(QLatin1Char(' '));
    if (leer < 0)
        return {};
    const QString adresse = liste.left(leer);
    liste = liste.mid(leer + 1);
    return adresse;
}
}  // namespace

QString DatumDeutsch(const QDateTime& zeit)
{
    static const char* const tage[] = {"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag",
                                       "Sonntag"};
    static const char* const monate[] = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                                         "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
    const QDate d = zeit.date();
    const QTime t = zeit.time();
    // Qt numbers weekdays 1 (Monday) to 7 and months 1 to 12, hence the "- 1" indexes. The year is
    // padded to four digits.
    return QStringLiteral("%1, %2. %3 %4 %5")
        .arg(QString::fromUtf8(tage[d.dayOfWeek() - 1]))
        .arg(d.day())
        .arg(QString::fromUtf8(monate[d.month() - 1]))
        .arg(d.year(), 4, 10, QLatin1Char('0'))
        .arg(t.toString(QStringLiteral("HH:mm:ss")));
}

QString AnlagenName(const QString& eintrag)
{
    // The last " (" is cut, so "bild (1).png (20 KB)" gives "bild (1).png".
    const qsizetype klammer = eintrag.lastIndexOf(QLatin1String(" ("));
    return klammer >= 0 ? eintrag.left(klammer) : eintrag;
}

QString AnlagenZeile(const QStringList& eintraege)
{
    QString namen;
    for (const QString& eintrag : eintraege) {
        const QString name = AnlagenName(eintrag);
        // Entries with an empty name are skipped, and each name ends in ";  ". An empty list still
        // gives the "Anlagen: " line with its CRLF.
        if (!name.isEmpty())
            namen += name + QStringLiteral(";  ");
    }
    return QStringLiteral("Anlagen: ") + namen + crlf;
}

QString KopfBlockText(const QString& von, const QString& an, const QString& gesendet, const QString& betreff,
                      const QString& anlagenZeile)
{
    // anlagenZeile brings its own CRLF or is empty. The block always ends with a blank line.
    return QStringLiteral("Von: ") + von + crlf + QStringLiteral("An: ") + an + crlf + QStringLiteral("Gesendet: ") +
           gesendet + crlf + QStringLiteral("Betreff: ") + betreff + crlf + anlagenZeile + crlf;
}

QString ZitatMarkieren(const QString& text)
{
    QString aus = text;
    // Only lines after a CRLF are marked, which is why ZitatBilden puts a CRLF in front. The
    // second replace turns "\r\n> > alt" into "\r\n>> alt" for lines that were already quoted.
    aus.replace(crlf, crlf + QStringLiteral("> "));
    aus.replace(crlf + QStringLiteral("> >"), crlf + QStringLiteral(">>"));
    return aus;
}

Zitat ZitatBilden(const QString& mailText, const QString& markierungszeile, const QString& kopfBlock, bool markieren)
{
    QString text = ZeilenumbruecheCrLf(mailText);
    qsizetype anfang = 0;
    // Leading empty lines are dropped, and then exactly one CRLF is put back so the first line is
    // marked as well.
    while (QStringView(text).mid(anfang, 2) == crlf)
        anfang += 2;
    text = crlf + text.mid(anfang);
    if (markieren)
        text = ZitatMarkieren(text);
    Zitat z;
    z.mailText = text;
    // The quote consists of a blank line, the marker line, the header block, and then the (marked)
    // text.
    z.zitatText = crlf + markierungszeile + crlf + kopfBlock + text;
    return z;
}

QString AdressListe(const QString& feld)
{
    QString liste = LeerzeichenStutzen(feld);
    AdressenAuslesen(liste);
    return liste;
}

Fehladresse UnbrauchbareAdresse(const QString& anFeld, const QString& ccFeld, const QString& bccFeld)
{
    const QString* felder[] = {&anFeld, &ccFeld, &bccFeld};
    // Fields are checked in the order To, Cc, Bcc. The first unusable address is returned with its
    // field number 1 to 3, and the result is empty when all addresses are usable.
    for (int i = 0; i < 3; ++i)
        for (const QString& adresse : AdressListe(*felder[i]).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            if (!AdresseVerwendbar(adresse))
                return {i + 1, adresse};
    return {};
}

QList<Adresstripel> AdresstripelBilden(const QString& anFeld, const QString& ccFeld, const QString& bccFeld)
{
    QString an = AdressListe(anFeld), bcc = AdressListe(bccFeld), cc = AdressListe(ccFeld);
    QList<Adresstripel> sendungen;
    // Each triple takes the next address of each list, and the loop ends once all three lists give
    // nothing. For lists "a b " and "c ", the result is (a, , c) and then (b, , ).
    for (;;) {
        Adresstripel t;
        t.an = NaechsteAdresse(an);
        t.bcc = NaechsteAdresse(bcc);
        t.cc = NaechsteAdresse(cc);
        if (t.an.isEmpty() && t.bcc.isEmpty() && t.cc.isEmpty())
            return sendungen;
        sendungen.append(t);
    }
}

QString PunktzeilenErsetzen(const QString& text)
{
    QString aus = text;
    aus.replace(QStringLiteral("\r\n.\r\n"), QStringLiteral("\r\n\r\n"));
    return aus;
}

int PortWert(const QString& text)
{
    qsizetype i = 0;
    // Leading spaces are skipped, then digits and at most one dot are read. For example, " 587.5x"
    // gives 587.5, which rounds to 588, and text without digits gives 0. Large values are clamped
    // to the int maximum.
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    QString zahl;
    bool punkt = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.unicode() >= '0' && c.unicode() <= '9')
            zahl += c;
        else if (c == QLatin1Char('.') && !punkt)
            punkt = true, zahl += c;
        else
            break;
    }
    bool ok = false;
    const double wert = zahl.toDouble(&ok);
    if (!ok)
        return 0;
    const double gerundet = std::nearbyint(wert);  // to the nearest, halves to the even number
    return gerundet > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : int(gerundet);
}

QString Zeitstempel(const QDateTime& zeit) { return zeit.toString(QStringLiteral("yyyyMMdd_HHmmss")); }

QByteArray EntwurfInhalt(const QString& an, const QString& betreff, const QString& koerper,
                         const Antwortbezug& bezug)
{
    const QString empfaenger = EinZeilig(LeerzeichenStutzen(an));
    QString verweise;
    // The same ids as a reply sends, each checked and the list trimmed; lines folded.
    const QStringList antwortAuf = MessageIds(bezug.inReplyTo).mid(0, 1);
    const QStringList kette = VerweiseKuerzen(MessageIds(bezug.references));
    if (!antwortAuf.isEmpty())
        verweise += KopfzeileFalten(QStringLiteral("In-Reply-To"), antwortAuf) + crlf;
    if (!kette.isEmpty())
        verweise += KopfzeileFalten(QStringLiteral("References"), kette) + crlf;
    // The recipients fill both the From and the To line. Thread headers appear only when they hold
    // checked ids, and the body follows three CRLFs, encoded as UTF-8.
    const QString text = QStringLiteral("Entwurf der Mail") + crlf + QStringLiteral("From: ") + empfaenger + crlf +
                         QStringLiteral("To: ") + empfaenger + crlf + QStringLiteral("Subject: ") + EinZeilig(betreff) +
                         crlf + verweise + crlf + crlf + crlf + ZeilenumbruecheCrLf(koerper) + crlf;
    return text.toUtf8();
}

QString LeseBestText(const QDateTime& jetzt, const QString& kopfBlock)
{
    // Gives the day and time the mail was read, followed by the quoted header block.
    return QStringLiteral("Ihre Mail wurde am ") + jetzt.toString(QStringLiteral("dd.MM.yyyy")) +
           QStringLiteral(" um ") + jetzt.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral("Uhr gelesen!") +
           crlf + kopfBlock;
}
