"""A small reader of Windows PE files: what the release checks need, read from the bytes.

Reads the COFF header (machine, characteristics), the optional header (PE32 or PE32+, the
subsystem), the names of the DLLs imported (ordinary and delay-loaded imports) and the resources
(the version resource and the manifest). Any structure that points outside the file raises
PEError instead of reading past it.
"""

import struct

MACHINE_I386 = 0x014C
MACHINE_AMD64 = 0x8664
MAGIC_PE32 = 0x10B
MAGIC_PE32_PLUS = 0x20B
SUBSYSTEM_WINDOWS_GUI = 2
SUBSYSTEM_WINDOWS_CUI = 3

IMAGE_FILE_LARGE_ADDRESS_AWARE = 0x0020

RT_VERSION = 16
RT_MANIFEST = 24

_DIR_IMPORT = 1
_DIR_RESOURCE = 2
_DIR_DELAY_IMPORT = 13


class PEError(ValueError):
    pass


class PEFile:
    def __init__(self, data):
        self.data = bytes(data)
        if self.data[:2] != b"MZ":
            raise PEError("no MZ header")
        (offset,) = self._unpack("<I", 0x3C)
        if self.data[offset:offset + 4] != b"PE\0\0":
            raise PEError("no PE signature")
        coff = offset + 4
        (self.machine, sections, _, _, _, optional_size,
         self.characteristics) = self._unpack("<HHIIIHH", coff)
        optional = coff + 20
        (self.magic,) = self._unpack("<H", optional)
        if self.magic == MAGIC_PE32:
            subsystem_at, directories_at = 68, 96
        elif self.magic == MAGIC_PE32_PLUS:
            subsystem_at, directories_at = 68, 112
        else:
            raise PEError(f"unknown optional header magic {self.magic:#x}")
        (self.subsystem,) = self._unpack("<H", optional + subsystem_at)
        (directory_count,) = self._unpack("<I", optional + directories_at - 4)
        self._directories = [
            self._unpack("<II", optional + directories_at + 8 * i)
            for i in range(min(directory_count, 16))
        ]
        table = optional + optional_size
        self._sections = []
        for i in range(sections):
            (virtual_size, virtual_address, raw_size,
             raw_offset) = self._unpack("<IIII", table + 40 * i + 8)
            self._sections.append((virtual_address, max(virtual_size, raw_size), raw_offset,
                                   raw_size))

    @classmethod
    def read(cls, path):
        with open(path, "rb") as f:
            return cls(f.read())

    # -- raw access ---------------------------------------------------------------------------

    def _unpack(self, fmt, offset):
        size = struct.calcsize(fmt)
        if offset < 0 or offset + size > len(self.data):
            raise PEError(f"read of {size} bytes at {offset:#x} is outside the file")
        return struct.unpack_from(fmt, self.data, offset)

    def _offset(self, rva):
        for virtual_address, size, raw_offset, raw_size in self._sections:
            if virtual_address <= rva < virtual_address + size:
                if rva - virtual_address >= raw_size:
                    raise PEError(f"RVA {rva:#x} lies in a section's uninitialised part")
                return raw_offset + rva - virtual_address
        raise PEError(f"RVA {rva:#x} is in no section")

    def _directory(self, index):
        if index >= len(self._directories):
            return 0, 0
        return self._directories[index]

    def _string_at(self, rva):
        start = self._offset(rva)
        end = self.data.find(b"\0", start)
        if end < 0:
            raise PEError(f"unterminated string at RVA {rva:#x}")
        return self.data[start:end].decode("ascii")

    # -- imports ------------------------------------------------------------------------------

    def imported_dlls(self):
        """The names of every DLL the program loads through its import tables, as written."""
        return self.static_imports() + self.delay_imports()

    def static_imports(self):
        """The DLLs the loader resolves before the program's first instruction runs."""
        return self._import_names(_DIR_IMPORT, 20, 12)

    def delay_imports(self):
        """The DLLs loaded at the first call into them, after the program has set the search
        path."""
        return self._import_names(_DIR_DELAY_IMPORT, 32, 4)

    @property
    def large_address_aware(self):
        return bool(self.characteristics & IMAGE_FILE_LARGE_ADDRESS_AWARE)

    def _import_names(self, *table):
        names = []
        for index, entry_size, name_field in (table,):
            rva, _ = self._directory(index)
            if rva == 0:
                continue
            at = self._offset(rva)
            while True:
                entry = self.data[at:at + entry_size]
                if len(entry) < entry_size:
                    raise PEError("import table runs past the end of the file")
                if entry == bytes(entry_size):
                    break
                (name_rva,) = struct.unpack_from("<I", entry, name_field)
                names.append(self._string_at(name_rva))
                at += entry_size
        return names

    # -- resources ----------------------------------------------------------------------------

    def resources(self, type_id):
        """{(name, language): bytes} of every resource of one numeric type."""
        root_rva, _ = self._directory(_DIR_RESOURCE)
        if root_rva == 0:
            return {}
        root = self._offset(root_rva)
        found = {}
        for type_key, type_entry in self._resource_entries(root, root):
            if type_key != type_id:
                continue
            for name, name_entry in self._resource_entries(root, type_entry):
                for language, leaf in self._resource_entries(root, name_entry):
                    data_rva, size = self._unpack("<II", leaf)
                    start = self._offset(data_rva)
                    if start + size > len(self.data):
                        raise PEError("resource data runs past the end of the file")
                    found[(name, language)] = self.data[start:start + size]
        return found

    def _resource_entries(self, root, directory):
        named, numbered = self._unpack("<HH", directory + 12)
        for i in range(named + numbered):
            key, target = self._unpack("<II", directory + 16 + 8 * i)
            if key & 0x80000000:
                name_at = root + (key & 0x7FFFFFFF)
                (length,) = self._unpack("<H", name_at)
                key = self.data[name_at + 2:name_at + 2 + 2 * length].decode("utf-16-le")
            yield key, root + (target & 0x7FFFFFFF)

    def manifests(self):
        return self.resources(RT_MANIFEST)

    def version_info(self):
        """The one version resource: (fixed file info, {string name: value})."""
        found = self.resources(RT_VERSION)
        if len(found) != 1:
            raise PEError(f"{len(found)} version resources")
        return parse_version_info(next(iter(found.values())))


# -- VS_VERSIONINFO ---------------------------------------------------------------------------

def _align4(n):
    return (n + 3) & ~3


def _version_block(data, at):
    """One node of the version resource: (key, value bytes, value type, children, end)."""
    length, value_length, value_type = struct.unpack_from("<HHH", data, at)
    if length < 6 or at + length > len(data):
        raise PEError("version resource block of a wrong length")
    end = at + length
    key_end = at + 6
    while data[key_end:key_end + 2] != b"\0\0":
        key_end += 2
        if key_end >= end:
            raise PEError("unterminated key in the version resource")
    key = data[at + 6:key_end].decode("utf-16-le")
    value_at = _align4(key_end + 2)
    value_size = value_length * 2 if value_type == 1 else value_length
    value = data[value_at:value_at + value_size]
    children = []
    child = _align4(value_at + value_size)
    while child < end:
        node = _version_block(data, child)
        children.append(node)
        child = _align4(node[4])
    return key, value, value_type, children, end


def parse_version_info(data):
    key, value, _, children, _ = _version_block(data, 0)
    if key != "VS_VERSION_INFO" or len(value) < 52:
        raise PEError("not a VS_VERSION_INFO")
    fields = struct.unpack_from("<13I", value)
    if fields[0] != 0xFEEF04BD:
        raise PEError("VS_FIXEDFILEINFO without its signature")

    def quad(ms, ls):
        return (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)

    fixed = {
        "file_version": quad(fields[2], fields[3]),
        "product_version": quad(fields[4], fields[5]),
        "file_type": fields[9],
    }
    strings = {}
    for child_key, _, _, tables, _ in children:
        if child_key != "StringFileInfo":
            continue
        for _, _, _, entries, _ in tables:
            for name, text, _, _, _ in entries:
                strings[name] = text.decode("utf-16-le").rstrip("\0")
    return fixed, strings
