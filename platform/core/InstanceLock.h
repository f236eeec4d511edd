#pragma once
// One running instance per lock file. The holder keeps the system's advisory lock on the file
// (it ends with the process, however the process ends) and listens on a local socket named
// after the file's identity (device and inode), so every path that reaches the file (a bind
// mount, a link) finds the same holder. A later start that finds the file locked knocks there;
// the holder hears of it in its event loop, brings its window to the front and answers whether
// one shows. A file that nobody holds, whatever it contains (left by a crash or a power cut), is
// taken over.
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>

class QLocalServer;

class InstanceLock : public QObject {
    Q_OBJECT
public:
    enum Result { Acquired, HeldElsewhere, Failed };

    explicit InstanceLock(const QString& path, QObject* parent = nullptr);
    ~InstanceLock() override;   // gives the lock up and removes the file

    // Takes the lock and listens. HeldElsewhere: another open of the file holds it. Failed: the
    // file cannot be created or written; systemError() tells why (an errno value), and a file
    // this call created is removed again.
    Result acquire();
    int systemError() const { return error_; }
    // Whether an InstanceLock of this process holds the file.
    static bool isHeldHere(const QString& path);

    // What the holder does when a later start knocks, run from its event loop before the answer
    // goes back: true when a window of the holder now shows at the front (or is about to), false
    // when it has none to show. Without one a knock is answered as a window shown. A knocker that
    // gave up while it ran (the holder stopped or busy longer than a knock waits) gets no answer.
    void onKnock(std::function<bool()> bringToFront) { onKnock_ = std::move(bringToFront); }

private:
    QString path_;
    QString identity_;
    int fd_ = -1;
    int error_ = 0;
    QLocalServer* server_ = nullptr;
    std::function<bool()> onKnock_;
};

// How long the program's knock waits for the holder's answer.
inline constexpr std::chrono::milliseconds kKnockAnswerTime{5000};

// What a knock on the holder of a lock file brought.
enum class KnockAnswer {
    None,          // no answer: nobody holds the file, or its holder did not answer in time
    WindowShown,   // the holder's window shows at the front
    NoWindow,      // the holder answered, but has no window to show
};

// Knocks on the holder of the lock file and waits, letting events run, for its answer within
// answerTime. None at once when nobody holds the file; None after the wait when the holder is
// stopped or hung, or is a process that does not listen.
KnockAnswer KnockOnHolder(const QString& path, std::chrono::milliseconds answerTime = kKnockAnswerTime);
