#pragma once

// How GoogleTest prints the core's enums in a failed comparison: by name,
// not as the bytes of their value.

#include "core/AccountDocument.h"
#include "core/DocumentCodec.h"
#include "core/DocumentMerge.h"
#include "core/FieldRules.h"
#include "core/SafeFile.h"

#include <cstddef>
#include <initializer_list>
#include <ostream>

namespace TestPrinters {

// "Type::Name", or "Type(n)" for a value without a name here.
template <class E>
void PrintEnum(std::ostream* os, const char* type, E value, std::initializer_list<const char*> names)
{
    const auto i = static_cast<std::size_t>(value);
    if (i < names.size())
        *os << type << "::" << names.begin()[i];
    else
        *os << type << '(' << static_cast<long long>(value) << ')';
}

} // namespace TestPrinters

inline void PrintTo(FieldTextProblem p, std::ostream* os)
{
    TestPrinters::PrintEnum(os, "FieldTextProblem", p, {"None", "LineBreakOrNul", "NoSingleByteForm"});
}
inline void PrintTo(NewEntryProblem p, std::ostream* os)
{
    TestPrinters::PrintEnum(os, "NewEntryProblem", p, {"None", "EmptyName", "Duplicate", "Full"});
}
inline void PrintTo(AccountField f, std::ostream* os)
{
    TestPrinters::PrintEnum(os, "AccountField", f, {"AccountName", "UserName", "Password", "Url", "Description"});
}
namespace SafeFile {
inline void PrintTo(ReadError e, std::ostream* os)
{
    TestPrinters::PrintEnum(os, "ReadError", e, {"None", "CannotOpen", "TooLarge"});
}
inline void PrintTo(Durability d, std::ostream* os)
{
    TestPrinters::PrintEnum(os, "Durability", d, {"Confirmed", "Unknown"});
}
} // namespace SafeFile

namespace DocumentMerge {
inline void PrintTo(Keep k, std::ostream* os) { TestPrinters::PrintEnum(os, "Keep", k, {"This", "Other", "Both"}); }
} // namespace DocumentMerge

namespace DocumentCodec {
inline void PrintTo(Status s, std::ostream* os)
{
    TestPrinters::PrintEnum(os, "Status", s, {"Ok", "WrongPassword", "Malformed", "ReadFailure", "WriteFailure"});
}
} // namespace DocumentCodec
