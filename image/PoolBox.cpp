#include "image/PoolBox.h"

#include "image/EnvironmentMap.h"

#include <GL/gl.h>

bool loadPoolWalls(const EnvironmentFaces& pictures, Texture (&walls)[poolWallCount], int repeat, int filterMode) {
    bool all = true;
    for (int wall = 0; wall < poolWallCount; ++wall) {
        Texture& texture = walls[wall];
        releasePixels(texture.image);
        texture.image = copyImage(pictures.faces[wall]);
        if (!texture.image.pixels || !texture.fitAndUpload(repeat, filterMode, pictures.paths[wall])) {
            releasePixels(texture.image);
            all = false;
            continue;
        }
        texture.sourcePath = pictures.paths[wall];
    }
    return all;
}

bool poolFloorPicture(const EnvironmentFaces& pictures, Image& floor) {
    return poolWallPicture(pictures, FaceBottom, floor);
}

bool poolWallPicture(const EnvironmentFaces& pictures, int face, Image& floor) {
    releasePixels(floor);
    if (face < 0 || face >= poolWallCount) return false;
    // Fitted as a wall's picture is fitted.
    Image picture = copyImage(pictures.faces[face]);
    if (!picture.pixels || !Texture::prepareSize(picture)) {
        releasePixels(picture);
        return false;
    }
    swapRedBlue(picture);
    floor = picture;
    return true;
}

void drawWallQuad(const Vector3& origin, const Vector3& normal, const Vector3& edgeU, const Vector3& edgeV) {
    // For the right wall with h = 1, origin (1, -1, -1), edgeU (0, 0, 2) and edgeV (0, 2, 0) give
    // far = (1, 1, 1).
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
        // Binding is not allowed between glBegin and glEnd, so each wall gets its own strip.
        glBindTexture(GL_TEXTURE_2D, walls[wall].glName);
        drawWallQuad(box[wall].origin, box[wall].normal, box[wall].edgeU, box[wall].edgeV);
    }
}
