/*
 * Runs the commands of the zorvek-lists tool: help, build, check, probe and discover. Each Run
 * function reads its arguments with ReadCommandArgs, and helpOrWrongUse answers --help (exit 0) or
 * unreadable arguments (exit 2) before any work starts. build turns a UTF-8 source into list bytes
 * and writes them. check and probe read lists through ReadListInput and CheckListFile, then print
 * each record, and probe also sends status queries through ServerProbe. discover asks master
 * servers through MasterQuery, probes what they return and prints source lines. Results go to
 * stdout; build and discover send their messages to stderr so that stdout carries only the list or
 * the source lines.
 */
#include "lists-app/ListsCommands.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include <QFile>
#include <QSaveFile>
#include <QUrl>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#endif

#include "common/GameKeys.h"
#include "common/GameTable.h"
#include "common/InfoFile.h"
#include "common/TextCodec.h"
#include "launch/WebAddress.h"
#include "lists-app/CommandArgs.h"
#include "lists/JsonText.h"
#include "lists/ListFileCheck.h"
#include "lists/ListInput.h"
#include "lists/ListLinks.h"
#include "lists/ListSource.h"
#include "lists/MasterProtocol.h"
#include "lists/MasterQuery.h"
#include "lists/ServerProbe.h"
#include "lists/ShownText.h"
#include "lists/Utf8Text.h"
#include "query/HostNames.h"
#include "serverlist/HttpGet.h"

namespace zorvek {

namespace {

// Used by probe and discover when --wait is absent.
constexpr int kDefaultWaitMs = 2000;
// The largest source read: a list of 255 records is far smaller.
constexpr qint64 kSourceLimit = 4 * 1024 * 1024;

// Writes the bytes as they stand, with no newline added; the texts are already UTF-8.
void out(const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
}

// Same as out, but on stderr.
void err(const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stderr);
}

// Gives UTF-8, the encoding of every message this file prints.
std::string str(const QString& text)
{
    return text.toStdString();
}

std::string caption(int game)
{
    return std::string(Game(game).GameCaption);
}

// Prints the message and a pointer to the command's --help on stderr. It returns 2 so a caller can
// write "return wrongUse(...)".
int wrongUse(const std::string& command, const QString& message)
{
    err("zorvek-lists " + command + ": " + str(message) + "\nViz „zorvek-lists " + command + " --help“.\n");
    return 2;
}

void printProblems(const std::string& where, const ListProblems& problems, const char* kind)
{
    for (const ListProblem& problem : problems) {
        std::string place = where;
        if (problem.line > 0)
            place += ":" + std::to_string(problem.line);
        out(place + ": " + kind + ": " + problem.message + "\n");
    }
}

// Picks the Czech plural form: 1 takes one, 2 to 4 take few, and all others, 0 included, take
// many. So 1 → "1 chyba", 3 → "3 chyby", 0 or 12 → "0 chyb" or "12 chyb".
std::string count(std::size_t n, const char* one, const char* few, const char* many)
{
    return std::to_string(n) + " " + (n == 1 ? one : (n >= 2 && n <= 4) ? few : many);
}

// ---------------------------------------------------------------------------------- build

constexpr const char* kBuildHelp =
    "Použití: zorvek-lists build ZDROJ [-o VÝSTUP]\n"
    "\n"
    "Z vlastního zdroje provozovatele napíše seznam serverů přesně tak, jak ho čte prohlížeč:\n"
    "ve Windows-1250, každý záznam zakončený CR LF, nic dalšího.\n"
    "\n"
    "ZDROJ je text v UTF-8 (konce řádků LF nebo CR LF), na každém řádku jeden záznam\n"
    "„název;host;port;odkaz;“; prázdné řádky a řádky začínající „#“ jsou komentáře.\n"
    "„-“ čte standardní vstup.\n"
    "\n"
    "  -o VÝSTUP   kam seznam zapsat (bez volby nebo „-“: na standardní výstup)\n"
    "  -h, --help  tato nápověda\n"
    "\n"
    "Zdroj s chybou (znak mimo Windows-1250, záznam bez čtyř polí zakončených „;“, text za\n"
    "čtvrtým „;“, prázdný host, port mimo 1 až 65535, víc než 255 záznamů, text mimo UTF-8,\n"
    "značka chybové stránky „DOCTYPE HTML PUBLIC“)\n"
    "nezapíše nic a vypíše každou chybu s číslem řádku. Upozornění (stejný host a port dvakrát,\n"
    "„exe:“ jinými písmeny než „EXE:“, odkaz, který prohlížeč neotevře) seznam nezastaví.\n"
    "\n"
    "Návratový kód: 0 zapsáno, 1 chyby ve zdroji nebo nelze zapsat, 2 chybné argumenty.\n";

// An empty path or "-" means stdout.
bool writeOutput(const QString& path, const std::string& bytes, std::string& error)
{
    if (path.isEmpty() || path == QLatin1String("-")) {
#ifdef Q_OS_WIN
        // In text mode each "\n" would become CR LF, so the list's CR LF would come out as CR CR
        // LF.
        _setmode(_fileno(stdout), _O_BINARY); // CR LF as they stand
#endif
        const bool written = std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
        std::fflush(stdout);
        if (!written)
            error = "standardní výstup nelze zapsat";
        return written;
    }
    // Written whole or not at all: a web server never serves half a list.
    QSaveFile file(path);
    // Open, write and commit are tried in order, and the first failure skips the rest. A short
    // write also counts as a failure, and an uncommitted QSaveFile leaves the target untouched.
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()) ||
        !file.commit()) {
        error = "soubor „" + str(path) + "“ nelze zapsat: " + str(file.errorString());
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------- check

constexpr const char* kCheckHelp =
    "Použití: zorvek-lists check SOUBOR_NEBO_URL...\n"
    "\n"
    "Přečte seznamy serverů přesně tak, jak je čte prohlížeč, a ukáže každý záznam tak, jak bude\n"
    "vypadat jeho řádek („001 název“, u CoD:UO „01 název“, když hru prozradí název souboru),\n"
    "jeho host a port a zda je to herní server, nebo webový odkaz. Vyjmenuje vše, na čem by\n"
    "prohlížeč klopýtl: konec řádku jiný než CR LF (a písmena, která by spolkl), záznam bez\n"
    "čtyř „;“, bajty za posledním záznamem, víc než 255 záznamů, značku chybové stránky\n"
    "„DOCTYPE HTML PUBLIC“, prázdné stažení.\n"
    "\n"
    "SOUBOR_NEBO_URL je cesta, adresa http:// jednoho seznamu, nebo samotný server se seznamy\n"
    "„http://host[:port]“: pak se zkontroluje všech pět seznamů a info soubor tak, jak je\n"
    "prohlížeč stahuje (co z info souboru čte a zda se stáhne plakát).\n"
    "\n"
    "  -h, --help  tato nápověda\n"
    "\n"
    "Návratový kód: 0 bez chyb, 1 nalezeny chyby nebo seznam nelze přečíst, 2 chybné argumenty.\n";

// LinkKind::Other leaves the switch and gets the text after it, and so does any kind the switch
// does not name.
std::string linkText(const CheckedRecord& record)
{
    switch (record.linkKind) {
    case LinkKind::Game:
        return "herní server";
    case LinkKind::Web:
        return "webový odkaz " + record.link;
    case LinkKind::GameWrongCase:
        return "odkaz „" + record.link + "“ (ne „EXE:“: prohlížeč ho nepřipojí)";
    case LinkKind::Other:
        break;
    }
    return "odkaz „" + record.link + "“ (prohlížeč ho neotevře)";
}

std::string gameNote(int game)
{
    // Game 0 means the file name did not give the game away, so rows are numbered in the "000"
    // form.
    return game ? " (" + caption(game) + ")" : " (hra neznámá z názvu souboru: čísla ve tvaru 000)";
}

// Shows one list and returns its number of faults.
std::size_t reportList(const std::string& where, const std::string& bytes, int game)
{
    out("== " + where + gameNote(game) + "\n");
    // A known game numbers rows in its own format; an unknown one uses "000".
    const ListCheck check = CheckListFile(bytes, game ? Game(game).NumberFormat : "000");
    for (const CheckedRecord& record : check.records)
        out(record.rowText + "  " + record.host + ":" + record.port + "  " + linkText(record) + "\n");
    printProblems(where, check.faults, "chyba");
    printProblems(where, check.warnings, "upozornění");
    out("-- " + count(check.records.size(), "záznam", "záznamy", "záznamů") + ", " +
        count(check.faults.size(), "chyba", "chyby", "chyb") + ", " +
        count(check.warnings.size(), "upozornění", "upozornění", "upozornění") + "\n");
    // Only faults are returned. Warnings are printed but never change the exit code.
    return check.faults.size();
}

bool isJpeg(const QByteArray& bytes)
{
    // Checks the first three bytes of the JPEG start-of-image marker.
    return bytes.startsWith("\xFF\xD8\xFF");
}

// Shows what the browser reads of the info file and whether its poster downloads; returns
// the number of faults.
std::size_t reportInfo(const QString& url, const QByteArray& body, HttpGet& http)
{
    const std::string where = str(url);
    out("== " + where + " (info soubor)\n");
    const std::string text(body.constData(), static_cast<std::size_t>(body.size()));
    // A missing marker or an empty download is a warning, not a fault, so check still exits 0
    // because of it.
    if (text.find(kInfoMarker) == std::string::npos) {
        out(where + ": upozornění: " +
            (text.empty() ? std::string("prázdné stažení")
                          : "chybí značka „" + std::string(kInfoMarker) + "“") +
            ": prohlížeč info okno neukáže\n");
        return 0;
    }
    // A file that has the marker but cannot be parsed counts as one fault.
    const std::optional<InfoFile> info = ParseInfoFile(text);
    if (!info) {
        out(where +
            ": chyba: info soubor má značku, ale jeho pole nejsou každé zakončené „;“ a CR LF (nebo výška "
            "přesahuje 32767): prohlížeč ho pomine\n");
        return 1;
    }
    // The width is a floating value printed with %g, so 400 prints as "400". The window is 30 px
    // taller than the poster: height 300 prints "okno 400 x 330".
    char width[32];
    std::snprintf(width, sizeof width, "%g", info->InfoWidth);
    out(std::string("šířka plakátu: ") + width + " px\n");
    out("výška plakátu: " + std::to_string(info->InfoHeight) + " px (okno " + width + " x " +
        std::to_string(info->InfoHeight + 30) + ")\n");
    out("plakát: " + Cp1250ToUtf8(info->PosterUrl) + "\n");
    out("odkaz: " + Cp1250ToUtf8(info->InfoLink) +
        (WebAddress(info->InfoLink) ? " (otevře se v prohlížeči)" : " (prohlížeč ho neotevře)") + "\n");
    out("popisek: " + Cp1250ToUtf8(info->InfoToolTip) + "\n");
    // The address as the browser asks for it: the file's text decoded as Windows-1250.
    const QByteArray poster = http.get(FromCp1250(info->PosterUrl), HttpGet::kPictureLimit);
    // An empty body counts as a fault, whether the download failed or returned nothing.
    if (poster.isEmpty()) {
        out(where + ": chyba: plakát " + Cp1250ToUtf8(info->PosterUrl) +
            " se nestáhl: prohlížeč info okno neukáže\n");
        return 1;
    }
    out("plakát stažen: " + std::to_string(poster.size()) + " bajtů" + (isJpeg(poster) ? ", JPEG" : "") +
        "\n");
    // A poster that downloads but is not a JPEG is also a fault.
    if (!isJpeg(poster)) {
        out(where + ": chyba: plakát není obrázek JPEG: prohlížeč info okno neukáže\n");
        return 1;
    }
    return 0;
}

QString listHostBase(const QString& url)
{
    QString base = url;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}

// ---------------------------------------------------------------------------------- probe

constexpr const char* kProbeHelp =
    "Použití: zorvek-lists probe SOUBOR_NEBO_URL [--json] [--wait SEKUNDY]\n"
    "\n"
    "Pošle všem herním serverům seznamu stavový dotaz naráz, jak to dělá prohlížeč, počká\n"
    "(2 s, nebo --wait) a ukáže u každého záznamu, zda odpověděl, dobu odezvy v milisekundách,\n"
    "vlastní jméno serveru (sv_hostname bez barev), mód, mapu, hráče proti maximu a protocol\n"
    "a shortversion, má-li je odpověď. Webové odkazy se nedotazují.\n"
    "\n"
    "  --json          jedno pole JSON, jeden objekt na záznam seznamu v jeho pořadí\n"
    "  --wait SEKUNDY  jak dlouho čekat na odpovědi (výchozí 2)\n"
    "  -h, --help      tato nápověda\n"
    "\n"
    "Návratový kód: 0 odpověděly všechny herní servery, 1 některý neodpověděl nebo seznam nelze\n"
    "přečíst, 2 chybné argumenty.\n";

std::string jsonOptional(const std::optional<std::string>& cp1250)
{
    // A missing value becomes JSON null; a present one is turned from Windows-1250 into UTF-8 and
    // quoted.
    return cp1250 ? JsonString(Cp1250ToUtf8(*cp1250)) : "null";
}

// ---------------------------------------------------------------------------------- discover

constexpr const char* kDiscoverHelp =
    "Použití: zorvek-lists discover HRA [--master HOST[:PORT]]... [--protocol N]...\n"
    "                                   [--match TEXT] [--min-players N] [--exclude SEZNAM]\n"
    "                                   [--wait SEKUNDY]\n"
    "\n"
    "Zeptá se hlavních serverů hry na jejich servery, každému pošle stavový dotaz (nejvýš 255\n"
    "naráz) a servery, které odpověděly, vypíše jako řádky zdroje („název;host;port;EXE:;“,\n"
    "název ze sv_hostname bez barev), nejvíc hráčů napřed.\n"
    "\n"
    "HRA je klíč seznamu: codwaw, cod4, coduo, cod, cod2.\n"
    "  --master HOST[:PORT]  hlavní server místo vestavěných (lze opakovat)\n"
    "  --protocol N          číslo protokolu místo vestavěných (lze opakovat)\n"
    "  --match TEXT          jen servery, jejichž název obsahuje TEXT (bez ohledu na velikost)\n"
    "  --min-players N       jen servery s aspoň N hráči\n"
    "  --exclude SEZNAM      vynechá servery (host:port), které už seznam nebo zdroj obsahuje\n"
    "  --wait SEKUNDY        čekání na hlavní servery a na každý server (výchozí 2)\n"
    "  -h, --help            tato nápověda\n"
    "\n"
    "Vestavěné hlavní servery: cod4 cod4master.activision.com:20810 (protokoly 6, 7),\n"
    "coduo coduomaster.activision.com:20610 (21, 22), cod codmaster.activision.com:20510\n"
    "(1, 2, 4, 5, 6), cod2 cod2master.activision.com:20710 (115, 117, 118). Pro codwaw žádný\n"
    "známý není: zadejte --master a --protocol.\n"
    "\n"
    "Návratový kód: 0 hotovo, 1 žádný hlavní server neodpověděl, 2 chybné argumenty.\n";

// The host:port pairs of a list file or a source: every line "name;host;port;..." whose
// port is a number (comments and blank lines of a source have none).
std::set<std::string> listedServers(const std::string& bytes)
{
    std::set<std::string> listed;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        // A last line without "\n" ends at the end of the bytes.
        std::size_t end = bytes.find('\n', pos);
        if (end == std::string::npos)
            end = bytes.size();
        const std::string_view line(bytes.data() + pos, end - pos);
        pos = end + 1;
        // Three fields with their ";" are enough: the host and the port.
        const RecordFields record = SplitRecordFields(line, 0);
        // Lines with fewer than three fields, or with a port that portNumber refuses, are skipped.
        const std::optional<quint16> port = record.found >= 3 ? portNumber(record.fields[2]) : std::nullopt;
        if (!port)
            continue;
        const std::string_view host = record.fields[1];
        const quint16 number = *port;
        // The key comes from SameServerKey, which RunDiscover also applies to probed addresses, so
        // both sides compare in one form.
        listed.insert(SameServerKey(host, number));
    }
    return listed;
}

// A server's name as a source record holds it: UTF-8, no colour codes, no ";" (a record
// cannot hold one), no line breaks or other control characters.
std::string recordName(const std::string& hostnameCp1250)
{
    // The text is turned into UTF-8 before the bytes are replaced. UTF-8 bytes of multi-byte
    // characters are 0x80 or above, so they are never touched.
    std::string name = Cp1250ToUtf8(hostnameCp1250);
    for (char& c : name) {
        if (c == ';')
            c = ',';
        else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    }
    // Only spaces at the two ends are trimmed: "\x01My;Srv " gives " My,Srv " and then "My,Srv". A
    // name of spaces only gives an empty string.
    const std::size_t first = name.find_first_not_of(' ');
    const std::size_t last = name.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : name.substr(first, last - first + 1);
}

// The answer to --help or to arguments that cannot be read, when the command stops there.
std::optional<int> helpOrWrongUse(const CommandArgs& read, const std::string& command, const char* help)
{
    // Help wins over an error. "--help --bogus" prints the help and returns 0, because --help was
    // read before reading stopped at --bogus.
    if (read.help) {
        out(help);
        return 0;
    }
    if (!read.error.isEmpty())
        return wrongUse(command, read.error);
    return std::nullopt;
}

// --wait SECONDS into waitMs; false (the message printed) when it is no wait.
bool readWait(const CommandArgs& read, const std::string& command, int& waitMs)
{
    // With no --wait, the caller's default stays in waitMs.
    if (!read.has(QStringLiteral("--wait")))
        return true;
    const std::optional<int> wait = WaitMilliseconds(read.value(QStringLiteral("--wait")));
    if (!wait) {
        // wrongUse's 2 is dropped here; the caller returns 2 itself when this gives false.
        wrongUse(command, QStringLiteral("--wait chce počet sekund od 0.001 do 600 (desetinná tečka)"));
        return false;
    }
    waitMs = *wait;
    return true;
}

} // namespace

// With wrongUse, the overview goes to stderr with exit 2; otherwise it goes to stdout with exit 0.
int RunHelp(bool wrongUse)
{
    const std::string text = "Použití: zorvek-lists PŘÍKAZ [ARGUMENTY]\n"
                             "\n"
                             "Nástroj pro provozovatele serveru se seznamy Zorveku.\n"
                             "\n"
                             "  build     napíše seznam serverů ze zdroje v UTF-8\n"
                             "  check     zkontroluje seznamy (soubory, adresy, celý server se seznamy)\n"
                             "  probe     zeptá se serverů seznamu na stav\n"
                             "  discover  najde servery hry přes její hlavní servery\n"
                             "\n"
                             "„zorvek-lists PŘÍKAZ --help“ popíše příkaz.\n";
    if (wrongUse) {
        err(text);
        return 2;
    }
    out(text);
    return 0;
}

int RunBuild(const QStringList& args)
{
    // Both -o and --output take the target. If -o appears at all, its last value wins over any
    // --output.
    const CommandArgs read = ReadCommandArgs(args, {QStringLiteral("-o"), QStringLiteral("--output")}, {});
    if (const std::optional<int> stop = helpOrWrongUse(read, "build", kBuildHelp))
        return *stop;
    if (read.positional.size() != 1)
        return wrongUse("build", QStringLiteral("potřebuji právě jeden ZDROJ"));
    const QString sourcePath = read.positional.first();
    const QString output = read.has(QStringLiteral("-o")) ? read.value(QStringLiteral("-o"))
                                                          : read.value(QStringLiteral("--output"));

    QFile file;
    // "-" reads standard input through the FILE* overload. Otherwise the comma operator sets the
    // name and then opens the file.
    const bool opened = sourcePath == QLatin1String("-")
                            ? file.open(stdin, QIODevice::ReadOnly)
                            : (file.setFileName(sourcePath), file.open(QIODevice::ReadOnly));
    if (!opened) {
        err("zorvek-lists build: zdroj „" + str(sourcePath) + "“ nelze číst: " + str(file.errorString()) +
            "\n");
        return 1;
    }
    // Reads at most one byte past the limit, so a larger source is found without reading all of
    // it. Exactly 4 MiB passes; 4 MiB plus one byte fails.
    const QByteArray source = file.read(kSourceLimit + 1);
    if (source.size() > kSourceLimit) {
        err("zorvek-lists build: zdroj „" + str(sourcePath) + "“ je větší než 4 MiB\n");
        return 1;
    }
    const BuiltList built =
        BuildListFile(std::string_view(source.constData(), static_cast<std::size_t>(source.size())));
    const std::string where = sourcePath == QLatin1String("-") ? "<vstup>" : str(sourcePath);
    // Problems go to stderr, because stdout may be carrying the list itself.
    for (const ListProblem& fault : built.faults)
        err(where + ":" + std::to_string(fault.line) + ": chyba: " + fault.message + "\n");
    for (const ListProblem& warning : built.warnings)
        err(where + ":" + std::to_string(warning.line) + ": upozornění: " + warning.message + "\n");
    // Any fault means nothing is written and the exit code is 1. Warnings alone let the list be
    // written.
    if (!built.faults.empty()) {
        err("zorvek-lists build: nic nezapsáno, " + count(built.faults.size(), "chyba", "chyby", "chyb") +
            "\n");
        return 1;
    }
    std::string error;
    if (!writeOutput(output, built.bytes, error)) {
        err("zorvek-lists build: " + error + "\n");
        return 1;
    }
    // The summary is printed only when the list went to a file.
    if (!output.isEmpty() && output != QLatin1String("-"))
        err("zorvek-lists build: " +
            count(static_cast<std::size_t>(built.records), "záznam", "záznamy", "záznamů") + " zapsáno do „" +
            str(output) + "“\n");
    return 0;
}

int RunCheck(const QStringList& args)
{
    // check allows no options: anything starting with "-", other than "-" itself or the help
    // options, is an unknown option.
    const CommandArgs read = ReadCommandArgs(args, {}, {});
    if (const std::optional<int> stop = helpOrWrongUse(read, "check", kCheckHelp))
        return *stop;
    if (read.positional.isEmpty())
        return wrongUse("check", QStringLiteral("potřebuji aspoň jeden SOUBOR_NEBO_URL"));

    HttpGet http;
    std::size_t faults = 0;
    for (const QString& argument : read.positional) {
        if (IsBareListHost(argument)) {
            // As the browser downloads them: the five lists and the info file side by side.
            const QString base = listHostBase(argument);
            // Every download is handed to prefetch before the first get, and the bodies are then
            // read back in game order.
            const auto urlOf = [&](std::string_view path) {
                return base + QString::fromLatin1(path.data(), static_cast<qsizetype>(path.size()));
            };
            // Games are numbered from 1 to kGameCount.
            for (int game = 1; game <= kGameCount; ++game)
                http.prefetch(urlOf(Game(game).ListPath), HttpGet::kTextLimit);
            http.prefetch(urlOf(kInfoPath), HttpGet::kTextLimit);
            for (int game = 1; game <= kGameCount; ++game) {
                const QString url = urlOf(Game(game).ListPath);
                const QByteArray body = http.get(url, HttpGet::kTextLimit);
                // Here the game comes from the loop, not from the file name.
                faults += reportList(str(url), body.toStdString(), game);
            }
            const QString infoUrl = urlOf(kInfoPath);
            // The same HttpGet also fetches the poster named in the info file.
            faults += reportInfo(infoUrl, http.get(infoUrl, HttpGet::kTextLimit), http);
            continue;
        }
        const ListInput input = ReadListInput(argument, HttpGet::kTextLimit, &http);
        // An input that cannot be read counts as one fault, and the next argument is still
        // checked.
        if (!input.ok) {
            out(str(argument) + ": chyba: " + input.error + "\n");
            ++faults;
            continue;
        }
        // GameOfListFileName gives 0 when the name does not show the game.
        faults += reportList(str(argument), input.bytes, GameOfListFileName(str(argument)));
    }
    return faults == 0 ? 0 : 1;
}

int RunProbe(const QStringList& args)
{
    const CommandArgs read = ReadCommandArgs(args, {QStringLiteral("--wait")}, {QStringLiteral("--json")});
    if (const std::optional<int> stop = helpOrWrongUse(read, "probe", kProbeHelp))
        return *stop;
    if (read.positional.size() != 1)
        return wrongUse("probe", QStringLiteral("potřebuji právě jeden SOUBOR_NEBO_URL"));
    int waitMs = kDefaultWaitMs;
    if (!readWait(read, "probe", waitMs))
        return 2;
    const QString argument = read.positional.first();
    // Only one list can be probed, so a whole list host is refused with exit 2.
    if (IsBareListHost(argument))
        return wrongUse("probe", QStringLiteral("zadejte jeden seznam, ne celý server se seznamy"));

    const ListInput input = ReadListInput(argument, HttpGet::kTextLimit);
    if (!input.ok) {
        err("zorvek-lists probe: " + input.error + "\n");
        return 1;
    }
    const int game = GameOfListFileName(str(argument));
    const ListCheck list = CheckListFile(input.bytes, game ? Game(game).NumberFormat : "000");
    // An empty list is reported but still runs through. It makes the exit code 1 at the end.
    if (input.bytes.empty())
        err("zorvek-lists probe: seznam „" + str(argument) + "“ je prázdný\n");

    std::vector<ProbeTarget> targets;
    // Maps each record to its probe target; records that are not game links keep SIZE_MAX and are
    // not queried. Records [game, web, game] give [0, SIZE_MAX, 1] and two targets.
    std::vector<std::size_t> targetOf(list.records.size(), SIZE_MAX);
    for (std::size_t i = 0; i < list.records.size(); ++i) {
        if (list.records[i].linkKind != LinkKind::Game)
            continue;
        targetOf[i] = targets.size();
        // The list's own bytes: the host goes to the resolver as the browser sends it.
        targets.push_back({list.records[i].hostBytes, list.records[i].portBytes});
    }
    ServerProbe probe(waitMs);
    // Results are read back by target index, through targetOf.
    const std::vector<ProbeResult> results = probe.run(targets);

    std::size_t silent = 0;
    const bool json = read.flags.contains(QStringLiteral("--json"));
    if (json)
        out("[");
    for (std::size_t i = 0; i < list.records.size(); ++i) {
        const CheckedRecord& record = list.records[i];
        const ProbeResult* result = targetOf[i] == SIZE_MAX ? nullptr : &results[targetOf[i]];
        // silent counts every probed record without an answer, NoAddress included. Web links never
        // count.
        const bool answered = result && result->outcome == ProbeResult::Outcome::Answered;
        if (result && !answered)
            ++silent;
        if (json) {
            const std::optional<quint16> port = portNumber(record.portBytes);
            // Each object but the first is preceded by ",". "game" is true exactly when the record
            // was probed.
            std::string object = std::string(i ? "," : "") + "\n  {\"slot\": " + std::to_string(record.slot) +
                                 ", \"name\": " + JsonString(record.name) +
                                 ", \"host\": " + JsonString(record.host) +
                                 ", \"port\": " + (port ? std::to_string(*port) : "null") +
                                 ", \"game\": " + (result ? "true" : "false") +
                                 ", \"answered\": " + (answered ? "true" : "false");
            if (answered) {
                const ReplySummary& reply = result->reply;
                object += ", \"pingMs\": " + std::to_string(result->pingMs) +
                          ", \"hostname\": " + JsonString(Cp1250ToUtf8(reply.hostname)) +
                          ", \"gametype\": " + JsonString(Cp1250ToUtf8(reply.gametype)) +
                          ", \"map\": " + JsonString(Cp1250ToUtf8(reply.map)) +
                          ", \"players\": " + std::to_string(reply.players) +
                          ", \"maxPlayers\": " + std::to_string(reply.maxPlayers) +
                          ", \"protocol\": " + jsonOptional(reply.protocol) +
                          ", \"shortversion\": " + jsonOptional(reply.shortversion);
            } else {
                // Unanswered records give null reply fields, so every object has the same keys.
                object +=
                    ", \"pingMs\": null, \"hostname\": null, \"gametype\": null, \"map\": null, "
                    "\"players\": null, \"maxPlayers\": null, \"protocol\": null, \"shortversion\": null";
            }
            out(object + "}");
            continue;
        }
        // The text line starts like check's row: the number and name, then host:port.
        std::string line = record.rowText + "  " + record.host + ":" + record.port + "  ";
        if (!result) {
            line += "webový odkaz, nedotazuje se";
        } else if (result->outcome == ProbeResult::Outcome::NoAddress) {
            line += "neodpověděl: host nebo port nelze použít";
        } else if (!answered) {
            line += "neodpověděl";
        } else {
            const ReplySummary& reply = result->reply;
            line += "odpověděl za " + std::to_string(result->pingMs) + " ms: „" +
                    Cp1250ToUtf8(reply.hostname) + "“, " + Cp1250ToUtf8(reply.gametype) + ", " +
                    Cp1250ToUtf8(reply.map) + ", " + std::to_string(reply.players) + "/" +
                    std::to_string(reply.maxPlayers);
            if (reply.protocol)
                line += ", protocol " + Cp1250ToUtf8(*reply.protocol);
            if (reply.shortversion)
                line += ", shortversion " + Cp1250ToUtf8(*reply.shortversion);
        }
        out(line + "\n");
    }
    if (json)
        out(list.records.empty() ? "]\n" : "\n]\n");
    else
        out("-- odpovědělo " + std::to_string(targets.size() - silent) + " z " +
            count(targets.size(), "herního serveru", "herních serverů", "herních serverů") + "\n");
    // Exit 0 needs a non-empty list and no silent game server. A list of only web links therefore
    // gives 0.
    return silent == 0 && !input.bytes.empty() ? 0 : 1;
}

int RunDiscover(const QStringList& args)
{
    const CommandArgs read = ReadCommandArgs(args,
                                             {QStringLiteral("--master"), QStringLiteral("--protocol"),
                                              QStringLiteral("--match"), QStringLiteral("--min-players"),
                                              QStringLiteral("--exclude"), QStringLiteral("--wait")},
                                             {});
    if (const std::optional<int> stop = helpOrWrongUse(read, "discover", kDiscoverHelp))
        return *stop;
    if (read.positional.size() != 1)
        return wrongUse("discover",
                        QStringLiteral("potřebuji právě jednu HRU (codwaw, cod4, coduo, cod, cod2)"));
    // GameOfKey gives 0 for a key it does not know.
    const int game = GameOfKey(str(read.positional.first()));
    if (!game)
        return wrongUse(
            "discover",
            QStringLiteral("neznámá hra „%1“: codwaw, cod4, coduo, cod, cod2").arg(read.positional.first()));
    const MasterDefaults defaults = GameMasters(game);

    std::vector<std::pair<std::string, quint16>> masters;
    const QStringList masterArgs =
        read.has(QStringLiteral("--master")) ? read.values.at(QStringLiteral("--master")) : QStringList();
    // Each --master is split with the game's default port; the first bad one stops with exit 2.
    for (const QString& text : masterArgs) {
        const auto hostPort = SplitHostPort(str(text), defaults.defaultPort);
        if (!hostPort)
            return wrongUse("discover",
                            QStringLiteral("--master „%1“: chci HOST:PORT s portem 1 až 65535").arg(text));
        masters.push_back(*hostPort);
    }
    // The built-in masters are used only when no --master was given.
    if (masterArgs.isEmpty()) {
        for (const std::string& text : defaults.masters)
            masters.push_back(*SplitHostPort(text, defaults.defaultPort));
    }
    std::vector<int> protocols;
    if (read.has(QStringLiteral("--protocol"))) {
        for (const QString& text : read.values.at(QStringLiteral("--protocol"))) {
            bool ok = false;
            const int protocol = text.toInt(&ok);
            // Protocol numbers are taken from 0 to 100000.
            if (!ok || protocol < 0 || protocol > 100000)
                return wrongUse("discover", QStringLiteral("--protocol „%1“ není číslo protokolu").arg(text));
            protocols.push_back(protocol);
        }
    } else {
        protocols = defaults.protocols;
    }
    // A game with no built-in master or protocol, such as codwaw, needs both options.
    if (masters.empty() || protocols.empty())
        return wrongUse("discover",
                        QStringLiteral("pro %1 není známý hlavní server ani číslo protokolu: zadejte "
                                       "--master HOST:PORT a --protocol N")
                            .arg(QString::fromStdString(caption(game))));
    int minPlayers = 0;
    if (read.has(QStringLiteral("--min-players"))) {
        bool ok = false;
        // The last --min-players wins; a negative value or a non-number stops with exit 2.
        minPlayers = read.value(QStringLiteral("--min-players")).toInt(&ok);
        if (!ok || minPlayers < 0)
            return wrongUse("discover", QStringLiteral("--min-players chce celé číslo 0 nebo víc"));
    }
    int waitMs = kDefaultWaitMs;
    if (!readWait(read, "discover", waitMs))
        return 2;
    std::set<std::string> excluded;
    if (read.has(QStringLiteral("--exclude"))) {
        // Every --exclude file is read and its host:port keys merged. The first file that cannot
        // be read stops with exit 1.
        for (const QString& path : read.values.at(QStringLiteral("--exclude"))) {
            const ListInput input = ReadListInput(path, kSourceLimit);
            if (!input.ok) {
                err("zorvek-lists discover: --exclude: " + input.error + "\n");
                return 1;
            }
            const std::set<std::string> listed = listedServers(input.bytes);
            excluded.insert(listed.begin(), listed.end());
        }
    }
    // Empty when --match is absent, which means no name filter.
    const QString match = read.value(QStringLiteral("--match"));

    MasterQuery query(waitMs);
    // found is a set, so an address given by several masters or protocols is probed once, in set
    // order.
    const std::set<ServerAddress> found = query.run(masters, protocols);
    bool anyAnswered = false;
    // Each master's outcome goes to stderr; anyAnswered alone decides the exit code.
    for (const MasterOutcome& outcome : query.outcomes()) {
        anyAnswered = anyAnswered || outcome.answered;
        std::string line = "hlavní server " + outcome.master + ": ";
        if (!outcome.resolved)
            line += "jméno nelze přeložit na adresu";
        else if (!outcome.answered)
            line += "neodpověděl";
        else
            line +=
                count(outcome.entries, "server", "servery", "serverů") + " v " +
                count(static_cast<std::size_t>(outcome.datagrams), "datagramu", "datagramech",
                      "datagramech") +
                (outcome.complete ? "" : ", odpověď bez konce (ukončilo ji čekání)") +
                (outcome.malformed ? ", " + count(static_cast<std::size_t>(outcome.malformed),
                                                  "vadný datagram", "vadné datagramy", "vadných datagramů")
                                   : std::string()) +
                (outcome.capped ? ", nad " + std::to_string(MasterQuery::kMaxEntries) + " serverů nepřečteno"
                                : std::string());
        err(line + "\n");
    }

    std::vector<ServerAddress> servers;
    std::size_t unusable = 0;
    for (const ServerAddress& address : found) {
        // Addresses that cannot be queried are counted and reported. Excluded ones are dropped
        // without a word.
        if (!IsQueryableAddress(address)) {
            ++unusable;
            continue;
        }
        if (excluded.count(SameServerKey(AddressText(address), address.port)))
            continue;
        servers.push_back(address);
    }
    if (unusable)
        err("vynecháno " + count(unusable, "adresa", "adresy", "adres") +
            ", které nejsou serverem (0.0.0.0, "
            "255.255.255.255, port 0, …)\n");
    std::vector<ProbeTarget> targets;
    for (const ServerAddress& address : servers)
        targets.push_back({AddressText(address), std::to_string(address.port)});
    ServerProbe probe(waitMs);
    const std::vector<ProbeResult> results = probe.run(targets);

    // Holds the finished source line with its player count, for sorting.
    struct Found
    {
        std::string line;
        int players = 0;
    };
    std::vector<Found> answered;
    std::size_t answers = 0;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        // results[i] belongs to targets[i].
        if (results[i].outcome != ProbeResult::Outcome::Answered)
            continue;
        ++answers;
        const ReplySummary& reply = results[i].reply;
        // The player filter comes before the name is built.
        if (reply.players < minPlayers)
            continue;
        std::string name = recordName(reply.hostname);
        // --match is tested on the cleaned name before the host:port fallback, so a server with an
        // empty name never matches a non-empty --match.
        if (!match.isEmpty() && !QString::fromStdString(name).contains(match, Qt::CaseInsensitive))
            continue;
        if (name.empty())
            name = targets[i].host + ":" + targets[i].port;
        answered.push_back({name + ";" + targets[i].host + ";" + targets[i].port + ";EXE:;", reply.players});
    }
    // Servers with more players come first; ties keep the order of the probe targets.
    std::stable_sort(answered.begin(), answered.end(),
                     [](const Found& a, const Found& b) { return a.players > b.players; });
    for (const Found& server : answered)
        out(server.line + "\n");
    err("odpovědělo " + std::to_string(answers) + " z " +
        count(targets.size(), "serveru", "serverů", "serverů") + ", vypsáno " +
        std::to_string(answered.size()) + "\n");
    // Exit 0 needs only one master to answer, even if no server answered the probe.
    return anyAnswered ? 0 : 1;
}

} // namespace zorvek
