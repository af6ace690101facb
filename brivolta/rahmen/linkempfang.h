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
// The socket is "brivolta.link" in the installation folder. A local socket's path holds at
// most 107 bytes; for a longer installation path, or a folder that cannot hold a socket, the
// socket lives in the user's runtime folder under a name made from the installation path.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;

enum class Linkuebergabe {
    Uebergeben,    // the running brivolta has the link
    KeinerDa,      // no brivolta listens in this installation
    KeineAntwort,  // one listens but did not answer in time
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
    // listens already, or when no place can hold the socket (then later starts run as their own
    // program, as they did before).
    bool Lauschen();
    QString Ort() const;  // where it listens; empty when it does not

signals:
    void linkErhalten(const QString& link);

private:
    void Verbindung();

    QString m_appPfad;
    QLocalServer* m_server = nullptr;
};
