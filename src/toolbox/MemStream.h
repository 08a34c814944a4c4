// Standard streams over a caller-owned memory block, for reading Handle data with the
// big-endian reader. The block must outlive the stream.
#pragma once

#include <cstddef>
#include <iostream>
#include <streambuf>

namespace Mirel {

class membuf : public std::streambuf {
public:
    membuf(const char* begin, size_t length);

protected:
    pos_type seekoff(off_type offset, std::ios_base::seekdir dir, std::ios_base::openmode which) override;
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override;
};

class memstream : private membuf, public std::iostream {
public:
    memstream(const char* begin, size_t length);
};

}  // namespace Mirel
