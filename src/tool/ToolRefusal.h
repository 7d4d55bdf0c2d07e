#pragma once
#include <CLI/Error.hpp>

#include <string>

// A value the command line gives that a command refuses: ends the parse as a
// usage error whose text is the refusal itself ("--layer takes a layer number
// from 1"), with no name put in front by the parser.
class CToolRefusal : public CLI::ParseError {
public:
    explicit CToolRefusal(std::string refusal)
        : CLI::ParseError("ToolRefusal", std::move(refusal), CLI::ExitCodes::ValidationError)
    {
    }
};
