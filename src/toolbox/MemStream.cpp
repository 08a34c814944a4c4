#include "toolbox/MemStream.h"

namespace Mirel {

membuf::membuf(const char* begin, size_t length)
{
    char* start = const_cast<char*>(begin);  // read area only; never written through
    setg(start, start, start + length);
}

membuf::pos_type membuf::seekoff(off_type offset, std::ios_base::seekdir dir, std::ios_base::openmode)
{
    char* target;
    if (dir == std::ios_base::beg)
        target = eback() + offset;
    else if (dir == std::ios_base::cur)
        target = gptr() + offset;
    else
        target = egptr() + offset;
    // A position outside the block fails the seek (the stream's failbit), so a
    // corrupt offset can never make a later read leave the block.
    if (target < eback() || target > egptr())
        return pos_type(off_type(-1));
    setg(eback(), target, egptr());
    return pos_type(off_type(gptr() - eback()));
}

membuf::pos_type membuf::seekpos(pos_type position, std::ios_base::openmode which)
{
    return seekoff(off_type(position), std::ios_base::beg, which);
}

memstream::memstream(const char* begin, size_t length) : membuf(begin, length), std::iostream(static_cast<membuf*>(this))
{
}

}  // namespace Mirel
