/*
 * Turns a compression type into a new decoder owned by the caller; 0 is treated as MAC3, and an
 * unlisted type throws with its code in printable form.
 */
#include "toolbox/Codec.h"

#include "toolbox/Toolbox.h"

#include <stdexcept>
#include <string>

namespace Mirel::Sound {

std::unique_ptr<Codec> GetCodec(OSType fourCC)
{
    switch (fourCC) {
    case 0:
    case FOUR_CC("MAC3"):
        return std::make_unique<MACE>();
    case FOUR_CC("ulaw"):
    case FOUR_CC("alaw"):
        return std::make_unique<xlaw>(fourCC);
    case FOUR_CC("ima4"):
        return std::make_unique<IMA4>();
    default:
        throw std::runtime_error("Unknown audio codec: " + FourCCString(fourCC, '?'));
    }
}

}  // namespace Mirel::Sound
