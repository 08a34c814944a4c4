/*
 * Exercises heap blocks that carry a header with a cookie and a total size in front of the
 * payload. Callers hold only the payload pointer; the copy, resize, dispose and capacity calls
 * find the header from it and check the cookie. The growable array is built on the same blocks, so
 * its capacity follows from the block size.
 */
#include "MeshTestSupport.h"

#include "toolbox/Q3Cookies.h"

#include <cstring>

using MeshTest::ExpectError;

TEST(Cookies, BlockIsZeroFilledWithBigEndianCookieAndTotalSize)
{
    auto* payload = static_cast<uint8_t*>(__Q3Alloc(40, kQ3CookieMesh));
    TQ3CookieHeader* header = __Q3GetCookie(payload, kQ3CookieMesh);
    // Read from the most significant byte down, the value spells MESH in ASCII.
    EXPECT_EQ(header->cookie, 0x4D455348u);
    EXPECT_EQ(header->blockSize, 40u + sizeof(TQ3CookieHeader));
    EXPECT_EQ(reinterpret_cast<uint8_t*>(header) + sizeof(TQ3CookieHeader), payload);
    for (int i = 0; i < 40; i++)
        ASSERT_EQ(payload[i], 0);
    EXPECT_EQ(__Q3GetPayloadCapacity(payload, kQ3CookieMesh), 40u);
    __Q3Dispose(payload, kQ3CookieMesh);
}

TEST(Cookies, WrongCookieIsRefusedAndFreesNothing)
{
    auto* triangles = static_cast<uint16_t*>(__Q3Alloc(6, kQ3CookieTriangles));
    triangles[0] = 7;
    // All three calls must refuse before they free or move anything, or the reads below would
    // touch released memory.
    ExpectError([&] { __Q3Dispose(triangles, kQ3CookiePoints); }, "__Q3GetCookie: incorrect cookie");
    ExpectError([&] { __Q3Copy(triangles, kQ3CookiePoints); }, "__Q3GetCookie: incorrect cookie");
    ExpectError([&] { __Q3Realloc(triangles, 12, kQ3CookiePoints); }, "__Q3GetCookie: incorrect cookie");
    // The block is untouched and still releasable under its own cookie.
    EXPECT_EQ(triangles[0], 7);
    EXPECT_EQ(__Q3GetCookie(triangles, kQ3CookieTriangles)->cookie, kQ3CookieTriangles);
    __Q3Dispose(triangles, kQ3CookieTriangles);
}

TEST(Cookies, NullPointerIsRefusedByTheCheckButCopiesToNull)
{
    ExpectError([] { __Q3GetCookie(nullptr, kQ3CookieMetaFile); }, "__Q3GetCookie: got null pointer");
    ExpectError([] { __Q3Dispose(nullptr, kQ3CookieMetaFile); }, "__Q3GetCookie: got null pointer");
    // Copying nothing gives nothing, whereas disposing of null is an error.
    EXPECT_EQ(__Q3Copy(nullptr, kQ3CookieMesh), nullptr);
}

TEST(Cookies, CopyDuplicatesHeaderAndPayloadIndependently)
{
    auto* original = static_cast<char*>(__Q3Alloc(5, kQ3CookieImage));
    std::memcpy(original, "abcde", 5);
    auto* copy = static_cast<char*>(__Q3Copy(original, kQ3CookieImage));
    ASSERT_NE(copy, original);
    EXPECT_EQ(std::memcmp(copy, "abcde", 5), 0);
    EXPECT_EQ(__Q3GetCookie(copy, kQ3CookieImage)->blockSize, __Q3GetCookie(original, kQ3CookieImage)->blockSize);
    // The original goes first, so the copy has to stand on its own memory.
    __Q3Dispose(original, kQ3CookieImage);
    EXPECT_EQ(std::memcmp(copy, "abcde", 5), 0);
    __Q3Dispose(copy, kQ3CookieImage);
}

TEST(Cookies, ReallocKeepsContentsAndZeroExtends)
{
    // Resizing a null pointer acts as a fresh allocation.
    auto* bytes = static_cast<uint8_t*>(__Q3Realloc(nullptr, 3, kQ3CookiePoints));
    std::memcpy(bytes, "xyz", 3);
    // Growing from 3 to 8 bytes must also clear the five new ones, which a plain realloc would
    // leave undefined.
    bytes = static_cast<uint8_t*>(__Q3Realloc(bytes, 8, kQ3CookiePoints));
    EXPECT_EQ(std::memcmp(bytes, "xyz\0\0\0\0\0", 8), 0);
    bytes = static_cast<uint8_t*>(__Q3Realloc(bytes, 2, kQ3CookiePoints));
    EXPECT_EQ(__Q3GetPayloadCapacity(bytes, kQ3CookiePoints), 2u);
    EXPECT_EQ(std::memcmp(bytes, "xy", 2), 0);
    __Q3Dispose(bytes, kQ3CookiePoints);
}

TEST(Cookies, GrowableArrayStartsAtTwoAndDoublesWhenFull)
{
    int32_t* array = nullptr;
    int32_t count = 0;
    // Capacity in elements after each append: full blocks grow to twice the new count.
    const size_t expected[] = {2, 4, 4, 8, 8, 8, 8, 16};
    // Growth comes when the new count reaches the capacity: the second append makes 2 of 2 and
    // grows to 4, the fourth grows to 8, the eighth to 16. At least one element is therefore spare
    // after each append.
    for (int i = 0; i < 8; i++) {
        *__Q3AppendToArray(array, count, kQ3CookieMeshList) = i * 10;
        EXPECT_EQ(__Q3GetPayloadCapacity(array, kQ3CookieMeshList) / sizeof(int32_t), expected[i]) << i;
    }
    ASSERT_EQ(count, 8);
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(array[i], i * 10);
    // The call takes pointer and count by reference, so copies are passed and array stays valid
    // for the dispose. The cookie is checked even though 8 of 16 elements leave room.
    int32_t* wrong = array;
    int32_t wrongCount = count;
    ExpectError([&] { __Q3AppendToArray(wrong, wrongCount, kQ3CookieGroupList); }, "__Q3GetCookie: incorrect cookie");
    __Q3Dispose(array, kQ3CookieMeshList);
}

TEST(Cookies, ImpossibleSizesFailInsteadOfWrapping)
{
    // So close to SIZE_MAX, adding the header must be refused and not wrap to a small block.
    EXPECT_THROW(__Q3Alloc(SIZE_MAX - 8, kQ3CookieImage), std::runtime_error);
}
