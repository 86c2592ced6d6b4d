#include "image/PoolBox.h"

#include "image/EnvironmentMap.h"

#include "common/RegularFile.h"

#include <GL/gl.h>

#include <cstdio>
#include <string>

namespace {

bool canOpen(const std::string& path) {
    std::FILE* file = openRegularFile(path.c_str());
    if (!file) return false;
    std::fclose(file);
    return true;
}

// The path of wall `wall`'s picture; the floor's "down." when "bottom." cannot be opened (only
// the first choice is tried; the fallback's own absence shows when it is read).
std::string wallPath(const std::string& dir, const std::string& ext, int wall) {
    std::string path = dir + environmentFaceWords[wall] + ext;
    if (wall == FaceBottom && !canOpen(path)) path = dir + floorFallbackWord + ext;
    return path;
}

// Texture::load with greyscale pictures widened before they are fitted and uploaded.
bool loadWall(Texture& wall, const std::string& path, int repeat, int filterMode, int compress) {
    if (!wall.readImage(path.c_str())) {
        reportMissingPicture(path);
        return false;
    }
    const bool ready = widenGreyToRgb(wall.image) && wall.prepareSize() && wall.upload(repeat, filterMode, compress);
    releasePixels(wall.image);
    if (ready) wall.sourcePath = path;
    return ready;
}

}  // namespace

bool loadPoolWalls(const char* directory, const char* extension, Texture (&walls)[poolWallCount], int repeat,
                   int filterMode, int compress) {
    const std::string dir = directory ? directory : "";
    const std::string ext = extension ? extension : "";
    bool all = true;
    for (int wall = 0; wall < poolWallCount; ++wall) {
        if (!loadWall(walls[wall], wallPath(dir, ext, wall), repeat, filterMode, compress)) all = false;
    }
    return all;
}

bool readPoolFloor(const char* directory, const char* extension, Image& floor) {
    releasePixels(floor);
    Texture picture;  // never uploaded: it only fits the picture as a wall's is fitted
    const std::string path = wallPath(directory ? directory : "", extension ? extension : "", FaceBottom);
    if (!picture.readImage(path.c_str()) || !widenGreyToRgb(picture.image) || !picture.prepareSize()) return false;
    swapRedBlue(picture.image);
    floor = picture.image;
    picture.image = Image();
    return true;
}

void drawWallQuad(const Vector3& origin, const Vector3& normal, const Vector3& edgeU, const Vector3& edgeV) {
    const Vector3 alongU = origin + edgeU, alongV = origin + edgeV, far = origin + edgeU + edgeV;
    glBegin(GL_TRIANGLE_STRIP);
    glNormal3fv(&normal.x);
    glTexCoord2f(0.0f, 0.0f);
    glVertex3fv(&origin.x);
    glTexCoord2f(1.0f, 0.0f);
    glVertex3fv(&alongU.x);
    glTexCoord2f(0.0f, 1.0f);
    glVertex3fv(&alongV.x);
    glTexCoord2f(1.0f, 1.0f);
    glVertex3fv(&far.x);
    glEnd();
}

void drawPoolBox(const Texture (&walls)[poolWallCount], float h) {
    const float d = 2.0f * h;
    struct Wall {
        Vector3 origin, edgeU, edgeV, normal;
    };
    // edgeU x edgeV and the normal point into the box for every wall.
    const Wall box[poolWallCount] = {
        {{h, -h, -h}, {0, 0, d}, {0, d, 0}, {-1, 0, 0}},   // right, x = +h
        {{-h, -h, h}, {0, 0, -d}, {0, d, 0}, {1, 0, 0}},   // left, x = -h
        {{-h, h, -h}, {d, 0, 0}, {0, 0, d}, {0, -1, 0}},   // ceiling, y = +h
        {{-h, -h, h}, {d, 0, 0}, {0, 0, -d}, {0, 1, 0}},   // floor, y = -h
        {{h, -h, h}, {-d, 0, 0}, {0, d, 0}, {0, 0, -1}},   // back, z = +h
        {{-h, -h, -h}, {d, 0, 0}, {0, d, 0}, {0, 0, 1}},   // front, z = -h
    };
    for (int wall = 0; wall < poolWallCount; ++wall) {
        glBindTexture(GL_TEXTURE_2D, walls[wall].glName);
        drawWallQuad(box[wall].origin, box[wall].normal, box[wall].edgeU, box[wall].edgeV);
    }
}
