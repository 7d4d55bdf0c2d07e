#include "tool/ToolMain.h"

#include "io/ErrorText.h"
#include "platform/Texts.h"
#include "tool/CommandContext.h"
#include "tool/CommandOptions.h"
#include "tool/ConsolePlatform.h"
#include "tool/ToolCommand.h"
#include "tool/ToolHelp.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <string>
#include <vector>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <stdexcept>

#ifndef VEMO_VERSION
#define VEMO_VERSION "unknown"
#endif

namespace {

struct CDeclared {
    const CToolCommand* command;
    CLI::App* app;
    ToolAction action;
};

// The command being parsed when the parser stopped, if any.
// The parser lists the words it did not expect last word first (it takes
// the command line from its end): back in the order they were typed.
std::string InLineOrder(const std::string& words)
{
    std::vector<std::string> list;
    for (std::size_t at = 0; at <= words.size();) {
        const std::size_t end = std::min(words.find(' ', at), words.size());
        list.push_back(words.substr(at, end - at));
        at = end + 1;
    }
    std::string joined;
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        joined += (joined.empty() ? "" : " ") + *it;
    return joined;
}

// The option parser's own refusals in the interface's language: an option
// that is required, an option without its value, words nobody asked for.
// Anything else the parser says (our own refusals among them) is shown as it is.
std::string ParseErrorText(const CLI::ParseError& e)
{
    const std::string text = e.what();
    const auto endsWith = [&text](const std::string& tail) {
        return text.size() > tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
    };
    if (dynamic_cast<const CLI::RequiredError*>(&e) && endsWith(" is required") && text.rfind('-', 0) == 0)
        return FillText(Tr("ToolRequired"), text.substr(0, text.size() - std::string(" is required").size()));
    if (dynamic_cast<const CLI::RequiredError*>(&e) && endsWith(" is required"))
        return FillText(Tr("ToolArgumentRequired"), text.substr(0, text.size() - std::string(" is required").size()));
    if (const std::size_t colon = text.find(": ");
        dynamic_cast<const CLI::ArgumentMismatch*>(&e) && colon != std::string::npos && endsWith(" missing"))
        return FillText(Tr("ToolValueMissing"), text.substr(0, colon));
    if (const std::size_t colon = text.find(": "); dynamic_cast<const CLI::ExtrasError*>(&e) && colon != std::string::npos)
        return FillText(Tr("ToolNotExpected"), InLineOrder(text.substr(colon + 2)));
    return text;
}

const CDeclared* Parsed(const CLI::App& tool, const std::vector<CDeclared>& declared)
{
    const std::vector<CLI::App*> parsed = tool.get_subcommands();
    if (parsed.empty())
        return nullptr;
    for (const CDeclared& d : declared)
        if (d.app == parsed.back())
            return &d;
    return nullptr;
}

int OutOfMemory(const CCommandContext& context)
{
    try {
        return context.Fail(Tr("OutOfMemory"));
    } catch (const std::bad_alloc&) {
        std::fputs("Error: out of memory\n", context.Err());
        return 1;
    }
}

int Help(std::FILE* out, const std::string& text)
{
    std::fputs(text.c_str(), out);
    std::fflush(out);
    return 0;
}

}   // namespace

int RunToolCommand(const std::vector<std::string>& args, const CToolIo& io)
{
    CLI::App tool(Tr("ToolAbout"), "vemo-cli");
    tool.set_help_flag("-h,--help", Tr("ToolHelpHelp"));
    tool.set_version_flag("--version", std::string("vemo-cli ") + VEMO_VERSION, Tr("ToolHelpVersion"));
    // Given twice, an option takes its last value, as shell scripts expect.
    tool.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);

    std::vector<CDeclared> declared;
    for (const CToolCommand* command : ToolCommands()) {
        CLI::App* app = tool.add_subcommand(command->name, Tr(command->summaryKey));
        CCommandOptions options(*app);
        declared.push_back({command, app, command->setup(options)});
    }

    if (args.empty()) {
        PrintUsageError(io.err, {}, {}, ToolHelp(tool));
        return 2;
    }
    if (!args[0].empty() && args[0][0] != '-' &&
        std::none_of(declared.begin(), declared.end(),
                     [&](const CDeclared& d) { return args[0] == d.command->name; })) {
        PrintUsageError(io.err, {}, FillText(Tr("ToolUnknownCommand"), args[0]), ToolHelp(tool));
        return 2;
    }

    try {
        std::vector<std::string> reversed(args.rbegin(), args.rend());   // the order CLI11 takes
        tool.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        const CDeclared* d = Parsed(tool, declared);
        return Help(io.out, d ? CommandHelp(*d->app) : ToolHelp(tool));
    } catch (const CLI::CallForVersion&) {
        return Help(io.out, std::string("vemo-cli ") + VEMO_VERSION + "\n");
    } catch (const CLI::ParseError& e) {
        const CDeclared* d = Parsed(tool, declared);
        if (d)
            PrintUsageError(io.err, d->command->name, ParseErrorText(e), CommandUsage(*d->app));
        else
            PrintUsageError(io.err, {}, ParseErrorText(e), ToolHelp(tool));
        return 2;
    }

    const CDeclared* d = Parsed(tool, declared);
    if (!d) {
        PrintUsageError(io.err, {}, Tr("ToolNoCommand"), ToolHelp(tool));
        return 2;
    }
    CConsolePlatform console(io);
    const CCommandContext context(io, console, d->command->name, CommandUsage(*d->app));
    // An allocation that fails anywhere in a command ends it with a message
    // and exit code 1. Everything the command built, temporary output files
    // included, is owned by objects that clean up on the way here.
    int code = 1;
    try {
        code = d->action(context);
    } catch (const std::bad_alloc&) {
        code = OutOfMemory(context);
    } catch (const std::length_error&) {
        code = OutOfMemory(context);
    }
    std::fflush(io.out);
    std::fflush(io.err);
    return code;
}

int RunToolCommand(const std::vector<std::string>& args, std::string& out, std::string& err)
{
    struct CMemoryStream {
        char* data = nullptr;
        std::size_t size = 0;
        std::FILE* file = open_memstream(&data, &size);
        ~CMemoryStream()
        {
            if (file)
                std::fclose(file);
            std::free(data);
        }
        std::string Take()
        {
            std::fclose(file);
            file = nullptr;
            return std::string(data ? data : "", size);
        }
    };
    CMemoryStream outStream, errStream;
    if (!outStream.file || !errStream.file)
        return 1;
    CToolIo io;
    io.out = outStream.file;
    io.err = errStream.file;
    io.in = nullptr;
    const int code = RunToolCommand(args, io);
    out = outStream.Take();
    err = errStream.Take();
    return code;
}
