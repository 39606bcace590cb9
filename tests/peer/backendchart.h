#pragma once

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

class BackendPeer;
class PeerLink;
class QLockFile;
class TnMessage;

// Chart data and user parameters of the backend peer: answers chart-data (330) and
// profile (380) requests, keeps the self (316) and group (350) parameter saves, answers
// their loads (317, 351), and after each logon sends the sequence lists (315, 349).
class BackendChart : public QObject
{
    Q_OBJECT
public:
    explicit BackendChart(BackendPeer &peer);
    ~BackendChart() override;

    struct Param
    {
        int seq = 0;
        QString content;
    };
    struct GroupParam
    {
        QString group;
        QString name;
        int instrId = 0;
        int seq = 0;
        QString content;
    };
    QHash<QString, Param> selfParams;
    QList<GroupParam> groupParams;

    // Keeps what users save (self and group parameters) in the file: takes its entries now,
    // over the demo's, and writes it anew after each save. A missing file starts an empty
    // store; an unreadable one too, kept beside as "<file>.bad"; either is logged. The store
    // is locked ("<file>.lock") while this peer runs: a store another peer holds is refused,
    // logged, and false returned, nothing of it read or written.
    bool keepInFile(const QString &path);
    QString storeFile() const { return m_storeFile; }
    // Other parts of the peer keep their state in the same file, each under a key of its own
    // beside "self" and "group": the value the file held (undefined: none), and a new value
    // written to the file at once.
    QJsonValue storedSection(const QString &key) const { return m_sections.value(key); }
    void keepSection(const QString &key, const QJsonValue &value);

    // Chart days by dayKey; a day of kinds 1 to 5 not listed comes from the market model
    // when generateDays is set, any other is an empty array.
    QHash<QString, QString> chartDays;
    static QString dayKey(int sid, const QDate &day, int kind);
    bool generateDays = true;
    // Records of a generated day; 0: an ordinary day (peermarket::kBusyRecords: busy).
    int generatedRecords = 0;
    // Profiles by profileKey; missing ones come from the market model's days of the range
    // before today (with generateDays), else an empty array.
    QHash<QString, QString> profiles;
    static QString profileKey(int sid, const QDate &from, const QDate &to);
    // Result code of the 331 and 381 answers.
    int chartResult = 1;
    // Result code of one day's 331 answer by dayKey, in place of chartResult.
    QHash<QString, int> dayResults;
    // Off: 330 and 380 are only recorded; the test answers them.
    bool answerCharts = true;
    bool sendLists = true;

    // The JSON of every 330 and 380 received, in order.
    QList<QJsonObject> chartRequests;
    // The data kind (field 522) of each entry of chartRequests.
    QList<int> chartRequestKinds;
    QList<QJsonObject> profileRequests;

    // The demo user's limit rules: "globalLimit" with one chart set (instrument 100, tf 60,
    // "cluster") of a vol and a delta list, and "globalLimitTemplate" with one template.
    void serveDemoLimits();

    // The demo user's templates: two "Chart" snapshots (ES and NQ) and one Tarnex level
    // template inside "propSaver".
    void serveDemoTemplates();

    // The demo user's saved chart studies for the picture run (backendchartstudies.cpp).
    void serveDemoStudies();
    // A damaged "propSaver": "TickSize" entries holding "abc" for the chart, the DoM window
    // and Time & Sales on ES (100, tf 0 and 60), joined to the entries it held; a newer
    // sequence, so a cached copy is not taken. seq 0: one above the entry's own. A client
    // whose cache outlived an earlier peer (tests in one run) may hold a higher one for
    // the name: its test gives a sequence above it.
    void serveDamagedTickSizes(int seq = 0);
    // A "propSaver" of more entries than the program takes (200001).
    void serveOversizedPropSaver();

    // The demo user's "userLines": one Market Watch alert line of the instrument, offset
    // above the price the function gives at the logon (message dialog, single sound, sent
    // to the phone).
    // Made anew with a fresh sequence at every logon until the user saves lines.
    void serveDemoAlertLine(int symbolId, std::function<double()> price, double offset);
    // The "userLines" text of such a line (unpacked JSON of the line store).
    static QByteArray demoAlertLines(int symbolId, double linePrice, const QDate &day);
    // Beside it, in the same store: one alert line of the instrument's 1-minute time-frame
    // charts, offset above the price the function gives at the logon (message dialog, sent
    // to the phone, no server alert).
    void serveDemoChartAlertLine(int symbolId, std::function<double()> price, double offset);
    // Such a chart line (one entry of a line list).
    static QJsonObject demoChartAlertLine(double linePrice, const QDate &day);
    // The demo user's "tarnex" entry of "propSaver" for the instrument, as the chart reads
    // it on selection: one volume row of 500 over 5-minute periods, alerting.
    void serveDemoTarnex(int symbolId);
    // More demo lines by instrument (the server alerts' chart lines), joined to that store.
    std::function<QHash<int, QJsonArray>()> demoExtraLines;
    // Told the instrument and price of the Market Watch alert line each time one is made.
    std::function<void(int symbolId, double linePrice)> demoAlertServed;

    // The demo user's "userDraws" (backenddraws.cpp): an ES (100) list of a line, H-line,
    // V-line, arrow, text, rectangle, ellipse and Fibonacci made today on 5-minute bars of
    // the last trading hours, and a line 800 days old. Made anew at every logon until the
    // user saves drawings.
    void serveDemoDraws();
    // The unpacked store text of those drawings at that moment.
    static QByteArray demoDraws(const QDateTime &utcNow, int records = 0);

    // The index of a kept group parameter, or -1.
    int findGroup(const QString &group, const QString &name, int instrId) const;

    // Answers a recorded chart request on the last link.
    bool answerChart(int reqId, int result, const QString &text);

    // A generated tick day of the market model: the day's records over the session,
    // seeded by sid and day.
    static QString generateTickDay(int sid, const QDate &day, int records = 0);
    // The earlier paper trades of an account (above 1) in an instrument on a day, as the
    // data kind 6 answer carries them: two round trips of two lots at the day's prices.
    static QString generateAccountTrades(int account, int sid, const QDate &day, int records = 0);

private:
    bool onChartRequest(PeerLink *link, const TnMessage &message);
    bool onProfileRequest(PeerLink *link, const TnMessage &message);
    bool onSelfParamLoad(PeerLink *link, const TnMessage &message);
    bool onSelfParamSave(const TnMessage &message);
    bool onGroupParamSave(const TnMessage &message);
    bool onGroupParamLoad(PeerLink *link, const TnMessage &message);
    void pushLists(PeerLink *link);
    void refreshDemoAlertLine();
    void refreshDemoDraws();
    bool demoDrawsOn = false;
    bool readStore(const QByteArray &text, QString *error);
    void writeStore() const;

    BackendPeer &m_peer;
    int demoAlertSymbol = 0;
    std::function<double()> demoAlertPrice;
    double demoAlertOffset = 0;
    int demoChartSymbol = 0;
    std::function<double()> demoChartPrice;
    double demoChartOffset = 0;
    QString m_storeFile;
    std::unique_ptr<QLockFile> m_storeLock;
    // The self parameters users saved (the file keeps these, not the demo's).
    QSet<QString> m_savedSelf;
    QJsonObject m_sections;
};

// Installs the chart-data and parameter answers on the peer (once per peer).
void installChart(BackendPeer &peer);
// The installed state, for tests to script and inspect; null before installChart.
BackendChart *backendChart(BackendPeer &peer);
