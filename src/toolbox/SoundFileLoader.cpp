// Loading a sound file open in the File Manager, chosen by its name's extension.
#include "toolbox/SoundFormats.h"

#include "toolbox/Files.h"

#include <string>

Handle LoadAudioFileIntoHandle(int16_t refNum)
{
    const FSSpec& spec = Mirel::Files::GetForkSpec(refNum);
    std::iostream& stream = Mirel::Files::GetForkStream(refNum);

    std::string name = spec.name;
    for (char& c : name)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    auto dot = name.rfind('.');
    std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);

    if (extension == ".AIFF" || extension == ".AIFC" || extension == ".AIF")
        return LoadAIFFStreamIntoHandle(stream);
    return nullptr;
}
