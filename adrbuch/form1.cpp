#include "form1.h"

#include "adressbuchdatei.h"
#include "dateien.h"
#include "eintraege.h"
#include "form2.h"
#include "plattform.h"
#include "prozesse.h"
#include "tasten.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

Form1::Form1(const QString& adrbuchDatei, Zielfenster& zielfenster, QWidget* parent)
    : QDialog(parent), AdrbuchDatei(adrbuchDatei), ziel(zielfenster)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Adrbuch "));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowState(Qt::WindowMaximized);

    List1 = new QListWidget(this);
    List1->setAccessibleName(QStringLiteral("Adressen"));
    auto knopf = [this](const QString& text) {
        auto* k = new QPushButton(text, this);
        k->setAccessibleName(QString(text).remove(QLatin1Char('&')));
        return k;
    };
    cmdOkay = knopf(QStringLiteral("&OK"));
    CmdAbbruch = knopf(QStringLiteral("&Abbruch"));
    CmdBearbeiten = knopf(QStringLiteral("&Bearbeiten"));
    CmdSuchen = knopf(QStringLiteral("&Finde"));
    CmdWeiter = knopf(QStringLiteral("&Weitersuche"));
    CmdSortierung = knopf(QStringLiteral("&Sortierung umdrehen"));
    List2 = new QListWidget(this);
    List2->hide();
    List2->setAccessibleName(QStringLiteral("Laufende Programme"));
    List2->setFocusPolicy(Qt::NoFocus);
    Timer1 = new QTimer(this);

    auto* reihe = new QHBoxLayout;
    QWidget* vorher = List1;
    for (QPushButton* k : {cmdOkay, CmdAbbruch, CmdBearbeiten, CmdSuchen, CmdWeiter, CmdSortierung}) {
        reihe->addWidget(k);
        setTabOrder(vorher, k);
        vorher = k;
    }
    auto* spalte = new QVBoxLayout(this);
    spalte->addWidget(List1, 1);
    spalte->addLayout(reihe);

    connect(cmdOkay, &QPushButton::clicked, this, &Form1::cmdOkay_Click);
    connect(CmdAbbruch, &QPushButton::clicked, this, &Form1::CmdAbbruch_Click);
    connect(CmdBearbeiten, &QPushButton::clicked, this, &Form1::CmdBearbeiten_Click);
    connect(CmdSuchen, &QPushButton::clicked, this, &Form1::CmdSuchen_Click);
    connect(CmdWeiter, &QPushButton::clicked, this, &Form1::CmdWeiter_Click);
    connect(CmdSortierung, &QPushButton::clicked, this, &Form1::CmdSortierung_Click);
    connect(Timer1, &QTimer::timeout, this, &Form1::Timer1_Timer);
    List1->installEventFilter(this);

    fensterZeigen = [](QDialog& d) { d.exec(); };
}

Form1::~Form1() { ziel.Beenden(); }

void Form1::Laden()
{
    Timer1->setInterval(10);
    QString grund;
    if (!DateiVorhanden(AdrbuchDatei) && !AdressbuchZeilenSchreiben(AdrbuchDatei, {KeineEintraege}, &grund))
        Dateifehler(false, grund);
    ListeMitPlatzhalter();

    // The target: the program started most recently before adrbuch that owns a window.
    const QList<Prozess> prozesse = ProzesseLesen();
    QStringList namen;
    ProzesseAuflisten(namen, prozesse);
    List2->clear();
    List2->addItems(namen);
    ZielProzess = ZielWaehlen(prozesse, QCoreApplication::applicationPid(), ziel.FensterProzesse());
}

int Form1::ListeFuellen()
{
    bool gelesen = true;
    QStringList eintraege = AdrbuchEintraege(AdrbuchDatei, &gelesen);
    AdressbuchSortieren(eintraege);
    List1->clear();
    List1->addItems(eintraege);
    if (!gelesen)
        Dateifehler(true);
    return int(eintraege.size());
}

void Form1::ListeMitPlatzhalter()
{
    if (ListeFuellen() == 0)
        List1->addItem(KeineEintraege);
    List1->setCurrentRow(0);
}

void Form1::Dateifehler(bool lesen, const QString& grund)
{
    plattform().Meldung(!grund.isEmpty() ? grund
                                         : QStringLiteral("Die Datei ") + AdrbuchDatei +
                                               (lesen ? QStringLiteral(" kann nicht gelesen werden!")
                                                      : QStringLiteral(" konnte nicht gespeichert werden!")),
                        {}, this);
}

void Form1::Beenden()
{
    if (beendet)
        return;
    beendet = true;
    Timer1->stop();
    ziel.Beenden();
    QDialog::reject();
}

void Form1::reject() { CmdAbbruch_Click(); }

void Form1::CmdAbbruch_Click() { Beenden(); }

void Form1::cmdOkay_Click()
{
    if (Timer1->isActive())
        return;  // the address is being typed already
    QListWidgetItem* eintrag = List1->currentItem();
    const QString adresse = AdresseHerausschneiden(eintrag ? eintrag->text() : QString());
    Markenposition = Adressmarke(adresse);
    SendePosition = 0;
    Arbeitszeile = adresse + QChar(7);
    ziel.Vorbereiten(adresse);
    Timer1->start();
}

void Form1::Timer1_Timer()
{
    Timer1->setInterval(20);
    ++SendePosition;
    const QString z = Arbeitszeile.mid(SendePosition - 1, 1);
    const bool aktiv = ZielProzess != 0 && ziel.Aktivieren(ZielProzess);
    if (z == QChar(7) || z.isEmpty()) {
        // the end mark: everything has been typed
        Beenden();
        return;
    }
    if (!aktiv || !ziel.Tippen(z)) {
        Timer1->stop();
        ziel.Beenden();
        plattform().Meldung(QStringLiteral("Es wurde kein Programm gefunden, an das die \r\n") +
                                QStringLiteral("gewählte Adresse gesendet werden kann!"),
                            {}, this);
        Beenden();
    }
}

void Form1::CmdBearbeiten_Click()
{
    Arbeitszeile = List1->currentItem() ? List1->currentItem()->text() : QString();
    {
        Form2 fenster(AdrbuchDatei, Arbeitszeile, this);
        fensterZeigen(fenster);
    }
    ListeMitPlatzhalter();
    List1->setFocus();
}

void Form1::CmdSuchen_Click()
{
    int start = List1->currentRow();
    Suchwort = LetztesSuchwort;
    if (!Suchwort.isEmpty() && WeitersucheAktiv)
        ++start;
    else
        Suchwort = plattform().Eingabe(QStringLiteral("Suchwort"), {}, Suchwort, this).value_or(QString());
    WeitersucheAktiv = false;
    Suchwort = Suchwort.toLower();
    const int gemerkt = start;
    int stelle = -1;
    for (int i = qMax(start, 0); i < List1->count(); ++i) {
        if (List1->item(i)->text().toLower().contains(Suchwort)) {
            LetztesSuchwort = Suchwort;
            stelle = i;
            break;
        }
    }
    if (stelle < 0) {
        stelle = gemerkt;
        plattform().Meldung(QStringLiteral("Suchwort nicht gefunden!"), {}, this);
    }
    if (stelle > List1->count() - 1)
        stelle = List1->count() - 1;
    List1->setCurrentRow(stelle);
    List1->setFocus();
}

void Form1::CmdWeiter_Click()
{
    WeitersucheAktiv = true;
    CmdSuchen_Click();
}

void Form1::CmdSortierung_Click()
{
    bool gelesen = true;
    const QStringList zeilen = AdressbuchZeilen(AdrbuchDatei, &gelesen);
    if (!gelesen) {
        Dateifehler(true);
        return;
    }
    QString grund;
    if (!AdressbuchZeilenSchreiben(AdrbuchDatei, SortierungUmdrehen(zeilen), &grund)) {
        Dateifehler(false, grund);
        return;
    }
    plattform().Meldung(QStringLiteral("Die Sortierung wurde herumgedreht!"), {}, this);
    ListeMitPlatzhalter();
    List1->setFocus();
}

void Form1::List1_KeyPress(int& KeyAscii)
{
    switch (KeyAscii) {
    case Taste::Enter:
        KeyAscii = 0;
        cmdOkay_Click();
        break;
    case 6:  // Ctrl+F
        KeyAscii = 0;
        CmdSuchen_Click();
        break;
    case 3: {  // Ctrl+C: the address onto the clipboard, then the end
        KeyAscii = 0;
        if (Timer1->isActive())
            break;
        QListWidgetItem* eintrag = List1->currentItem();
        if (!ziel.AblageSetzen(AdresseHerausschneiden(eintrag ? eintrag->text() : QString())))
            plattform().Meldung(QStringLiteral("Die Adresse konnte nicht in die Zwischenablage gelegt werden!"), {},
                                this);
        Beenden();
        break;
    }
    default:
        break;
    }
}

void Form1::List1_KeyUp(int KeyCode, int Shift)
{
    if (KeyCode == Taste::F3 && Shift == 0) {
        WeitersucheAktiv = true;
        CmdSuchen_Click();
    }
}

bool Form1::eventFilter(QObject* objekt, QEvent* ereignis)
{
    if (objekt != List1)
        return QDialog::eventFilter(objekt, ereignis);
    if (ereignis->type() == QEvent::KeyPress) {
        auto* e = static_cast<QKeyEvent*>(ereignis);
        int zeichen = ZeichenCode(e);
        if (zeichen == Taste::Enter || zeichen == 6 || zeichen == 3) {
            List1_KeyPress(zeichen);
            return true;
        }
    } else if (ereignis->type() == QEvent::KeyRelease) {
        auto* e = static_cast<QKeyEvent*>(ereignis);
        if (!e->isAutoRepeat())
            List1_KeyUp(TastenCode(e), TastenMaske(e));
    }
    return QDialog::eventFilter(objekt, ereignis);
}
