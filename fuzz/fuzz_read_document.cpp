// Any bytes and any password must give a document, WrongPassword, Malformed
// or a read failure: never a crash, a hang or a read out of bounds. A
// document that reads and writes again must read back the same.
//
// A sealed file is unsealed first: its damage must be refused with a text and
// no bytes. Sealed inputs asking for an scrypt work factor above 18 are passed
// over, as each step doubles the time and memory of one run (22 is 4 GiB).
//
// Input: the password up to the first LF (at most 64 bytes), then the file.
#include "core/DocumentCodec.h"
#include "core/SealedFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    const void* lf = std::memchr(bytes, '\n', size < 65 ? size : 65);
    const std::size_t pwLength = lf ? std::size_t(static_cast<const char*>(lf) - bytes) : 0;
    const std::size_t fileStart = lf ? pwLength + 1 : 0;
    const QByteArray password(bytes, qsizetype(pwLength));
    const QByteArray file(bytes + fileStart, qsizetype(size - fileStart));

    if (SealedFile::IsSealed(file)) {
        const qsizetype stanza = file.indexOf("\n-> scrypt ");
        const qsizetype end = file.indexOf('\n', stanza + 1);
        if (stanza >= 0 && end > stanza) {
            const QByteArray line = file.mid(stanza + 1, end - stanza - 1);
            bool number = false;
            if (line.mid(line.lastIndexOf(' ') + 1).toInt(&number) > 18 && number)
                return 0;
        }
        const SealedFile::Opened o = SealedFile::Open(file, password);
        if (!o.ok() && !o.plain.isEmpty())
            std::abort();
        if ((o.status == SealedFile::OpenStatus::Damaged) == o.message.isEmpty())
            std::abort();
    }

    using DocumentCodec::Status;
    const DocumentCodec::ReadResult r = DocumentCodec::DecodeDocument(file, password);
    switch (r.status) {
    case Status::Ok: {
        const AccountDocument& d = r.document;
        const qsizetype n = d.EntryCount();
        if (d.UserNames().size() != n || d.Passwords().size() != n || d.Urls().size() != n
            || d.Descriptions().size() != n)
            std::abort();
        const DocumentCodec::EncodeResult again = DocumentCodec::EncodeDocument(d, password);
        if (again.ok()) {
            const DocumentCodec::ReadResult back = DocumentCodec::DecodeDocument(again.bytes, password);
            if (!back.ok() || back.document.EntryCount() != n)
                std::abort();
            for (int i = 0; i < n; ++i)
                if (!(back.document.GetEntry(i) == d.GetEntry(i)))
                    std::abort();
        }
        break;
    }
    case Status::WrongPassword:
    case Status::Malformed:
        if (r.document.EntryCount() != 0)
            std::abort();
        break;
    case Status::ReadFailure:
    case Status::WriteFailure:
    case Status::Changed: std::abort(); // decoding bytes in memory never reads or writes a file
    }
    return 0;
}
