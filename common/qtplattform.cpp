/*
 * Implements the seam with Qt dialogs, detached processes, desktop URL handling and sounds. Sounds
 * are kept per path in klaenge across "open", "play" and "close" media commands. A path must be
 * opened before "play" makes a sound, and it stays open until "close" or until the seam ends.
 * Programmstart installs one instance for the program's lifetime and removes it again in its
 * destructor.
 */
#include "qtplattform.h"

#include "zugang.h"

#include <QAudioOutput>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QInputDialog>
#include <QLibraryInfo>
#include <QLocale>
#include <QMediaPlayer>
#include <QMimeDatabase>
#include <QProcess>
#include <QSoundEffect>
#include <QTranslator>

// An opened sound: .wav through QSoundEffect (low latency), everything else through QMediaPlayer.
// Without an audio device both stay silent; nothing ever waits for a sound.
struct QtPlattform::Klang {
    // Only one of effekt or spieler is set, and ausgabe is set only together with spieler.
    // Deleting the unset null members does nothing.
    QSoundEffect* effekt = nullptr;
    QMediaPlayer* spieler = nullptr;
    QAudioOutput* ausgabe = nullptr;
    ~Klang()
    {
        delete effekt;
        delete spieler;
        delete ausgabe;
    }
};

QtPlattform::QtPlattform() = default;

// Sounds that were opened but never closed are freed here.
QtPlattform::~QtPlattform() { qDeleteAll(klaenge); }

void QtPlattform::Meldung(const QString& text, const QString& titel, QWidget* eltern)
{
    // An empty title falls back to the program title set by Programmstart.
    QMessageBox box(QMessageBox::NoIcon, titel.isEmpty() ? programmTitel() : titel, text, QMessageBox::Ok, eltern);
    box.exec();
}

QMessageBox::StandardButton QtPlattform::Frage(const QString& text, const QString& titel,
                                               QMessageBox::StandardButtons knoepfe,
                                               QMessageBox::StandardButton vorgabe, QWidget* eltern)
{
    QMessageBox box(QMessageBox::Question, titel.isEmpty() ? programmTitel() : titel, text, knoepfe, eltern);
    // With NoButton, QMessageBox picks its own default button.
    if (vorgabe != QMessageBox::NoButton)
        box.setDefaultButton(vorgabe);
    // exec() returns the StandardButton value of the clicked button.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

std::optional<QString> QtPlattform::Eingabe(const QString& prompt, const QString& titel, const QString& vorgabe,
                                            QWidget* eltern)
{
    bool ok = false;
    const QString s = QInputDialog::getText(eltern, titel.isEmpty() ? programmTitel() : titel, prompt,
                                            QLineEdit::Normal, vorgabe, &ok);
    // ok is false only on cancel, so an accepted empty text still yields an empty string rather
    // than nullopt.
    if (!ok)
        return std::nullopt;
    return s;
}

// sichtbar is ignored. The working directory is the program's folder, or the current directory
// when the name has no folder part.
bool QtPlattform::ProgrammStarten(const QString& programm, const QStringList& argumente, bool)
{
    // Our programs without a window (abrufer) have none to hide; a started program always
    // runs detached, so brivolta never waits for it.
    return QProcess::startDetached(programm, argumente, QFileInfo(programm).absolutePath());
}

bool QtPlattform::DokumentOeffnen(const QUrl& adresse)
{
    // xdg-open starts even when no program is set up for the file, and then fails unseen: a
    // local file without a program for its type counts as not opened, so the caller can help.
    if (adresse.isLocalFile()) {
        QProcess frage;
        frage.start(QStringLiteral("xdg-mime"),
                    {QStringLiteral("query"), QStringLiteral("default"),
                     QMimeDatabase().mimeTypeForFile(adresse.toLocalFile()).name()});
        // If the query times out after 5 seconds or prints no default application, the file is not
        // opened at all. Non-local addresses skip this check.
        if (!frage.waitForFinished(5000) || frage.readAllStandardOutput().trimmed().isEmpty())
            return false;
    }
    return QDesktopServices::openUrl(adresse);
}

void QtPlattform::Medienbefehl(const QString& befehl)
{
    // The command is split at its first space only, so a path containing spaces stays whole: "play
    // /x/Gesendete Mails/a.wav" gives the path "/x/Gesendete Mails/a.wav". A command without a
    // space is ignored.
    const int leer = befehl.indexOf(QLatin1Char(' '));
    if (leer < 0)
        return;
    const QString wort = befehl.left(leer);
    const QString pfad = befehl.mid(leer + 1);

    if (wort == QLatin1String("close")) {
        // take() returns null for a path that was never opened, and deleting null is harmless.
        delete klaenge.take(pfad);
        return;
    }
    if (wort == QLatin1String("open")) {
        // A second "open" keeps the first sound. A missing file opens nothing, so a later "play"
        // stays silent.
        if (klaenge.contains(pfad) || !QFileInfo::exists(pfad))
            return;
        auto* k = new Klang;
        // The extension is compared without case, so "KONTROLLTON.WAV" also uses QSoundEffect.
        if (pfad.endsWith(QLatin1String(".wav"), Qt::CaseInsensitive)) {
            k->effekt = new QSoundEffect;
            k->effekt->setSource(QUrl::fromLocalFile(pfad));
        } else {
            k->spieler = new QMediaPlayer;
            k->ausgabe = new QAudioOutput;
            k->spieler->setAudioOutput(k->ausgabe);
            k->spieler->setSource(QUrl::fromLocalFile(pfad));
        }
        klaenge.insert(pfad, k);
        return;
    }
    if (wort == QLatin1String("play")) {
        // value() gives null for a path that was not opened.
        Klang* k = klaenge.value(pfad);
        if (!k)
            return;
        if (k->effekt)
            k->effekt->play();
        else
            k->spieler->play();
    }
}

QDateTime QtPlattform::Jetzt() { return QDateTime::currentDateTime(); }

void deutscheUebersetzungLaden()
{
    // The translator is parented to the application object, so an application object must already
    // exist. If loading fails, nothing is installed.
    auto* t = new QTranslator(QCoreApplication::instance());
    if (t->load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"), QStringLiteral("_"),
                QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(t);
}

Programmstart::Programmstart(const QString& name, Art art)
{
    // OhneFenster skips the translations and ZugangEinrichten.
    if (art == MitFenstern) {
        deutscheUebersetzungLaden();
        ZugangEinrichten();
    }
    // Installs the member seam, so plattform() stays valid exactly while this object lives.
    plattformSetzen(&seam);
    programmTitelSetzen(name);
}

// Clears the seam so that later calls to plattform() assert instead of reaching a destroyed
// object.
Programmstart::~Programmstart() { plattformSetzen(nullptr); }

void X11Bevorzugen()
{
    // Takes effect only when both a Wayland and an X11 display exist and no platform was chosen.
    // It must run before the application object reads the variable.
    if (qEnvironmentVariableIsSet("WAYLAND_DISPLAY") && qEnvironmentVariableIsSet("DISPLAY") &&
        !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
}
