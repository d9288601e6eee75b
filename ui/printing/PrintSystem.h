#pragma once

#include <memory>

class QPrinter;

// The system's printers. A seam, so tests print into a recording printer and
// decide whether the system has a printer at all.
class PrintSystem {
public:
    virtual ~PrintSystem() = default;
    // Whether the system offers any printer at all.
    virtual bool HasPrinter() const;
    // A printer on the default queue (the first queue when none is the
    // default), measuring in 96 units an inch.
    virtual std::unique_ptr<QPrinter> NewPrinter() const;
};
