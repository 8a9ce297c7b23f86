#pragma once
// Text put into HTML or XML as character data or an attribute's value: &, <, >, " and '
// written as character references, so that no text can close an element, open one or end
// an attribute.

#include <string>
#include <string_view>

void AppendEscapedMarkup(std::string& out, std::string_view text);
