#include "tests/support/DorvelApi.h"

#include "tests/support/TempDir.h"

#include <stdexcept>
#include <string>

const CBridgeLibrary& DorvelLibrary() {
    static const CBridgeLibrary& library = []() -> const CBridgeLibrary& {
        static CBridgeLibrary bound;
        const std::string path = BinDir() + "/libDorvel.so";
        if (bound.Bind(std::u16string(path.begin(), path.end())) != BridgeBinding::Bound) {
            throw std::runtime_error("cannot bind " + path);
        }
        return bound;
    }();
    return library;
}

const BridgeEntryPoints& Dorvel() {
    return DorvelLibrary().EntryPoints();
}
