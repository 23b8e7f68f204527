"""How a JPEG was written, read back from the file: the quality its quantisation tables stand
for (the example tables of the JPEG standard scaled by the IJG rule), its chroma sampling and
its kind; and how far its pixels lie from the picture it was made of."""

from PIL import Image, ImageChops, ImageStat

# Row by row, as Pillow gives a file's tables.
STANDARD_LUMA = [16, 11, 10, 16, 24, 40, 51, 61, 12, 12, 14, 19, 26, 58, 60, 55,
                 14, 13, 16, 24, 40, 57, 69, 56, 14, 17, 22, 29, 51, 87, 80, 62,
                 18, 22, 37, 56, 68, 109, 103, 77, 24, 35, 55, 64, 81, 104, 113, 92,
                 49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99]
STANDARD_CHROMA = ([17, 18, 24, 47] + [99] * 4 + [18, 21, 26, 66] + [99] * 4
                   + [24, 26, 56] + [99] * 5 + [47, 66] + [99] * 6 + [99] * 32)


def _scaled(table, quality):
    percent = 5000 // quality if quality < 50 else 200 - 2 * quality
    return [min(255, max(1, (value * percent + 50) // 100)) for value in table]


def _quality_of(table, standard):
    """The quality whose scaled standard table is exactly this one, or None."""
    table = list(table)
    return next((q for q in range(1, 101) if _scaled(standard, q) == table), None)


def written_as(image: Image.Image):
    """The file's kind and settings, as one comparable dictionary."""
    tables = image.quantization
    sampling = {component: (h, v) for component, h, v, _ in image.layer}
    return {
        "format": image.format,
        "jfif": "jfif" in image.info,
        "progressive": bool(image.info.get("progressive") or image.info.get("progression")),
        "quality": (_quality_of(tables.get(0, []), STANDARD_LUMA),
                    _quality_of(tables.get(1, []), STANDARD_CHROMA)),
        "tables": len(tables),
        "sampling": "4:2:0" if sampling == {1: (2, 2), 2: (1, 1), 3: (1, 1)} else str(sampling),
    }


def mean_error(jpeg: Image.Image, picture: Image.Image):
    """The mean difference of each channel (red, green, blue) between the decoded JPEG and the
    picture, which must be of the same size."""
    assert jpeg.size == picture.size, (jpeg.size, picture.size)
    difference = ImageChops.difference(jpeg.convert("RGB"), picture.convert("RGB"))
    return tuple(ImageStat.Stat(difference).mean)
