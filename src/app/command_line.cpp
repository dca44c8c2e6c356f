/*
 * Runs the script commands on saved recordings. RunScriptCommand matches the argument words to a
 * command. Each command loads the recording through Load, checks the output target through
 * RefusedTarget where it writes a file, and then writes its result. Failures write one line to err
 * and give exit code 1. Arguments that fit no command give the usage on err and exit code 2.
 */
#include "app/command_line.h"

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "print/report_document.h"
#include "session/alarm_annotations.h"
#include "session/edf_export.h"
#include "session/figures_text.h"
#include "session/recording_figures.h"
#include "session/session_reader.h"

namespace
{
const char* const USAGE =
    "Usage: spo2                                   start the monitor\n"
    "       spo2 --headless                        monitor without a window, each session saved\n"
    "                                              when it ends\n"
    "       spo2 --central                         start a central station (the [Network]\n"
    "                                              section of the settings names its broker)\n"
    "       spo2 --summary [--json] FILE.spo       print the figures of a saved recording\n"
    "       spo2 --export-edf FILE.spo OUT.edf [--force]\n"
    "                                              write the recording as an EDF+ file;\n"
    "                                              an existing OUT.edf only with --force\n"
    "       spo2 --report FILE.spo OUT.pdf [--paper a4|letter] [--bw] [--force]\n"
    "                                              write the report of a saved recording as\n"
    "                                              a PDF (A4 and colour unless chosen);\n"
    "                                              an existing OUT.pdf only with --force\n"
    "       spo2 --help                            show this text\n"
    "The commands need no display; they exit with 0 on success and 1 with a\n"
    "one-line error for a missing or damaged file or an output not written.\n";

// Any of these words anywhere in the arguments makes a script command. --central and --headless
// are not among them, so they reach the monitor. "spo2 foo --json" is a script command that ends
// with unknown argument foo and exit 2.
bool IsCommandWord(const char* arg)
{
    return std::strcmp(arg, "--summary") == 0 || std::strcmp(arg, "--export-edf") == 0 ||
           std::strcmp(arg, "--report") == 0 ||
           std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0 ||
           std::strcmp(arg, "--json") == 0;
}

// Reads the file; on failure writes one line to err.
bool Load(const std::string& path, SessionReadResult* result, std::ostream& err)
{
    *result = ReadSessionFile(wxString::FromUTF8(path));
    // On failure the one-line message comes from SessionReadMessage on the filled result.
    if (result->Ok())
        return true;
    err << "spo2: " << path << ": " << SessionReadMessage(*result).utf8_string() << "\n";
    return false;
}

int Summary(const std::string& path, bool json, std::ostream& out, std::ostream& err)
{
    SessionReadResult r;
    if (!Load(path, &r, err))
        return 1;
    const RecordingFigures f = ComputeRecordingFigures(r.records);
    if (json)
        out << FiguresJson(f) << "\n";
    else
        out << FiguresReport(r.person, f);
    return 0;
}

// Why the EDF+ file may not go to the target; nullptr when it may.
const char* RefusedTarget(ExportTarget target, bool force)
{
    // The final return covers values outside the named cases.
    switch (target)
    {
    case ExportTarget::NewFile: return nullptr;
    case ExportTarget::ExistingFile: return force ? nullptr : "exists; add --force to replace it";
    case ExportTarget::SourceFile: return "is the recording being exported";
    case ExportTarget::Directory: return "is a directory";
    case ExportTarget::NotRegular: return "is not a regular file; only regular files are written";
    }
    return "cannot be written";
}

int ExportEdf(const std::string& path, const std::string& outPath, bool force, std::ostream& err)
{
    SessionReadResult r;
    if (!Load(path, &r, err))
        return 1;
    // A recording without records is refused before the target is checked; Report has no such
    // check.
    if (r.records.empty())
    {
        err << "spo2: " << path << ": the recording holds no records\n";
        return 1;
    }
    if (const char* refusal =
            RefusedTarget(CheckExportTarget(wxString::FromUTF8(path), wxString::FromUTF8(outPath)), force))
    {
        err << "spo2: " << outPath << ": " << refusal << "\n";
        return 1;
    }
    wxString reason;
    if (!WriteWholeFile(wxString::FromUTF8(outPath), SavedSessionEdfBytes(wxString::FromUTF8(path), r.person, r.records), &reason))
    {
        err << "spo2: " << outPath << ": " << reason.utf8_string() << "\n";
        return 1;
    }
    return 0;
}
// The words after --report: the recording, the PDF and the options; false
// for anything else.
bool ParseReportArgs(const std::vector<std::string>& args, std::vector<std::string>* files,
                     ReportOptions* options, bool* force)
{
    // Options may come in any order among the file names and may repeat; the last --paper wins. A
    // --paper not followed by a4 or letter fails the parse, as "--paper a5" does. So does any
    // other word starting with --.
    for (std::size_t i = 0; i < args.size(); ++i)
    {
        if (args[i] == "--bw")
            options->colour = false;
        else if (args[i] == "--force")
            *force = true;
        else if (args[i] == "--paper" && i + 1 < args.size() &&
                 (args[i + 1] == "a4" || args[i + 1] == "letter"))
            options->paper = args[++i] == "a4" ? ReportPaper::A4 : ReportPaper::Letter;
        else if (args[i].rfind("--", 0) == 0)
            return false;
        else
            files->push_back(args[i]);
    }
    // Exactly two files are needed: the recording first, then the PDF.
    return files->size() == 2;
}

int Report(const std::string& path, const std::string& outPath, const ReportOptions& options,
           bool force, std::ostream& err)
{
    ReportInput input;
    {
        // The read result lives only in this block, until its person and records are taken into
        // input.
        SessionReadResult r;
        if (!Load(path, &r, err))
            return 1;
        input.person = r.person;
        input.records = std::move(r.records);
    }
    TakeStoredAlarms(input, wxString::FromUTF8(path));
    if (const char* refusal =
            RefusedTarget(CheckExportTarget(wxString::FromUTF8(path), wxString::FromUTF8(outPath)), force))
    {
        err << "spo2: " << outPath << ": " << refusal << "\n";
        return 1;
    }
    wxString reason;
    if (!WriteReportPdf(wxString::FromUTF8(outPath), input, options, &reason))
    {
        err << "spo2: " << outPath << ": " << reason.utf8_string() << "\n";
        return 1;
    }
    return 0;
}
} // namespace

bool IsScriptCommand(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (IsCommandWord(argv[i]))
            return true;
    return false;
}

int RunScriptCommand(int argc, char** argv, std::ostream& out, std::ostream& err)
{
    // Session start times were written in the user's locale; read them in it.
    std::setlocale(LC_TIME, "");
    std::vector<std::string> args(argv + 1, argv + argc);
    // Help works only as the sole argument; "--help x" falls through to the usage and exit 2.
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h"))
    {
        out << USAGE;
        return 0;
    }
    if (!args.empty() && args[0] == "--summary")
    {
        // --summary takes one file, or --json followed by one file. "--summary --json" alone falls
        // through to the usage.
        if (args.size() == 2 && args[1] != "--json")
            return Summary(args[1], false, out, err);
        if (args.size() == 3 && args[1] == "--json")
            return Summary(args[2], true, out, err);
    }
    if (!args.empty() && args[0] == "--export-edf")
    {
        std::vector<std::string> files(args.begin() + 1, args.end());
        // One --force is removed wherever it stands. A second one stays as a file name, so three
        // words remain and the usage follows.
        const auto force = std::find(files.begin(), files.end(), "--force");
        const bool forced = force != files.end();
        if (forced)
            files.erase(force);
        if (files.size() == 2)
            return ExportEdf(files[0], files[1], forced, err);
    }
    if (!args.empty() && args[0] == "--report")
    {
        std::vector<std::string> files;
        ReportOptions options;
        bool force = false;
        if (ParseReportArgs({args.begin() + 1, args.end()}, &files, &options, &force))
            return Report(files[0], files[1], options, force, err);
    }
    // The unknown-argument line is written only when the first word is not a command word. A known
    // command with wrong arguments gets just the usage.
    if (!args.empty() && !IsCommandWord(args[0].c_str()))
        err << "spo2: unknown argument: " << args[0] << "\n";
    err << USAGE;
    return 2;
}
