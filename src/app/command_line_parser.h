// Snapwick's command-line syntax: options start with "-" or "/", a colon separates key and value,
// a value may be quoted with double quotes. Keys are stored lower-cased unless the parser is case
// sensitive; the first occurrence of a key wins.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

class CommandLineParser {
public:
    CommandLineParser() = default;
    explicit CommandLineParser(const wchar_t* commandLine);
    virtual ~CommandLineParser() = default;

    // Replaces the map with the options of the text. A null text changes nothing. The result
    // carries no meaning and is always false.
    bool Parse(const wchar_t* commandLine);

    // The value stored for the key; an option without a value yields an empty text.
    std::optional<std::wstring> FindValue(std::wstring_view key) const;

    const std::map<std::wstring, std::wstring>& Values() const { return m_values; }
    const std::wstring& CommandLine() const { return m_commandLine; }

    bool m_caseSensitive = false;

private:
    void Insert(std::wstring key, std::wstring value);
    std::wstring NormalizeKey(std::wstring key) const;

    std::wstring m_commandLine;
    std::map<std::wstring, std::wstring> m_values;
};
