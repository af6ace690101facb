// The hand-over of mailto links between two starts of brivolta in one installation. The
// running program listens on a local socket that only its user can reach; a later start with a
// link hands the link over there and ends, so that no second program, abrufer or window appears.
//
//   Linkempfang empfang(werte.AppPfad);
//   if (empfang.Uebergeben(link) == Linkuebergabe::Uebergeben)
//       return 0;                        // the running brivolta opens the new mail
//   ...
//   empfang.Lauschen();                  // links of later starts arrive by linkErhalten
//
// The socket is "brivolta.link" in the installation folder when only the user can write to that
// folder and its path fits (a local socket's path holds at most 107 bytes). Otherwise, or when
// the folder cannot hold a socket, it lives in the user's runtime folder under a name made from
// the installation path; without a runtime folder, in a folder of the user alone that brivolta
// makes (mode 0700) in the system's temporary folder. Both sides check the other end of the
// connection itself (SO_PEERCRED): a link goes only to a process of the same user.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;

enum class Linkuebergabe {
    Uebergeben,    // the running brivolta has the link
    KeinerDa,      // no brivolta listens in this installation
    KeineAntwort,  // one listens but did not answer in time
    KeinSichererOrt,  // no folder only the user can write to: no hand-over is safe
};

class Linkempfang : public QObject {
    Q_OBJECT
public:
    explicit Linkempfang(const QString& appPfad, QObject* eltern = nullptr);
    ~Linkempfang() override;

    // The places of the socket, in the order in which they are tried.
    QStringList Orte() const;

    // Hands `link` to the brivolta running in this installation and waits for its answer.
    // An empty link only asks whether one runs.
    Linkuebergabe Uebergeben(const QString& link, int wartezeitMs = 1000) const;

    // Listens for the links of later starts. False when another brivolta of this installation
    // listens already, or when no safe place can hold the socket (then a later start with a
    // link says so and ends).
    bool Lauschen();
    QString Ort() const;  // where it listens; empty when it does not

signals:
    void linkErhalten(const QString& link);

private:
    void Verbindung();

    QString m_appPfad;
    QLocalServer* m_server = nullptr;
};
