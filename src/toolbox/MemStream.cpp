#include "toolbox/MemStream.h"

namespace Mirel {

membuf::membuf(const char* begin, size_t length)
{
    char* start = const_cast<char*>(begin);  // read area only; never written through
    setg(start, start, start + length);
}

membuf::pos_type membuf::seekoff(off_type offset, std::ios_base::seekdir dir, std::ios_base::openmode)
{
    off_type base;
    if (dir == std::ios_base::beg)
        base = 0;
    else if (dir == std::ios_base::cur)
        base = gptr() - eback();
    else
        base = egptr() - eback();

    // A position outside the block fails the seek (the stream's failbit), so a
    // corrupt offset can never make a later read leave the block. The check is
    // done on integers, before any pointer is formed.
    const off_type size = egptr() - eback();
    if (offset < -base || offset > size - base)
        return pos_type(off_type(-1));
    setg(eback(), eback() + base + offset, egptr());
    return pos_type(base + offset);
}

membuf::pos_type membuf::seekpos(pos_type position, std::ios_base::openmode which)
{
    return seekoff(off_type(position), std::ios_base::beg, which);
}

memstream::memstream(const char* begin, size_t length) : membuf(begin, length), std::iostream(static_cast<membuf*>(this))
{
}

}  // namespace Mirel
