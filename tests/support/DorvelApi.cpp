/*
 * Binds the bridge library on first use and hands every later caller the same bound object.
 */
#include "tests/support/DorvelApi.h"

#include "tests/support/TempDir.h"

#include <stdexcept>
#include <string>

namespace {

CBridgeLibrary& BindBesideTheProgram() {
    static CBridgeLibrary library;
    const std::string path = BinDir() + "/libDorvel.so";
    if (library.Bind(std::u16string(path.begin(), path.end())) != BridgeBinding::Bound) {
        throw std::runtime_error("cannot bind " + path);
    }
    return library;
}

} // namespace

const CBridgeLibrary& DorvelLibrary() {
    // If binding throws, this reference stays uninitialised, so the next call tries to bind again.
    static const CBridgeLibrary& library = BindBesideTheProgram();
    return library;
}

const BridgeEntryPoints& Dorvel() {
    return DorvelLibrary().EntryPoints();
}
