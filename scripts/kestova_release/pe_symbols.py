"""The link between a Windows binary and its PDB, read as debuggers and
symbol servers read it: the CodeView record in the binary's debug directory
(the PDB's file name, GUID and age), the same GUID and age in the PDB's
information stream, and the key a symbol store files the PDB under
(NAME.pdb/<GUID><age>/NAME.pdb)."""
import struct
import uuid

import pefile

IMAGE_DEBUG_TYPE_CODEVIEW = 2
MSF_MAGIC = b"Microsoft C/C++ MSF 7.00\r\n\x1aDS\0\0\0"
PDB_INFO_STREAM = 1


def codeview(image):
    """(PDB file name, GUID, age) that the binary's CodeView record names;
    None when it has none."""
    pe = pefile.PE(data=image, fast_load=True)
    pe.parse_data_directories([pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_DEBUG"]])
    for entry in getattr(pe, "DIRECTORY_ENTRY_DEBUG", []):
        record = entry.entry
        if entry.struct.Type == IMAGE_DEBUG_TYPE_CODEVIEW and record is not None \
                and getattr(record, "CvSignature", b"") == b"RSDS":
            start = entry.struct.PointerToRawData
            guid = uuid.UUID(bytes_le=image[start + 4:start + 20])
            return record.PdbFileName.rstrip(b"\0").decode("latin-1"), guid, record.Age
    return None


def pdb_identity(pdb):
    """(GUID, age) of a PDB, from its information stream; ValueError when the
    bytes are no PDB (an MSF 7.00 file)."""
    if not pdb.startswith(MSF_MAGIC) or len(pdb) < 56:
        raise ValueError("not an MSF 7.00 file")
    block_size, _, blocks, directory_bytes, _, map_block = struct.unpack_from("<6I", pdb, len(MSF_MAGIC))
    if block_size not in (512, 1024, 2048, 4096) or len(pdb) < blocks * block_size:
        raise ValueError("the MSF header does not fit the file")

    def block(index):
        if index >= blocks:
            raise ValueError(f"block {index} lies past the file's end")
        return pdb[index * block_size:(index + 1) * block_size]

    def gather(indices, size):
        return b"".join(block(index) for index in indices)[:size]

    directory_blocks = -(-directory_bytes // block_size)
    directory = gather(struct.unpack_from(f"<{directory_blocks}I", block(map_block)), directory_bytes)
    streams, = struct.unpack_from("<I", directory)
    sizes = struct.unpack_from(f"<{streams}I", directory, 4)
    if streams <= PDB_INFO_STREAM:
        raise ValueError("no information stream")
    at = 4 + 4 * streams
    for number, size in enumerate(sizes[:PDB_INFO_STREAM]):
        at += 4 * (-(-size // block_size) if size != 0xFFFFFFFF else 0)
    size = sizes[PDB_INFO_STREAM]
    info = gather(struct.unpack_from(f"<{-(-size // block_size)}I", directory, at), size)
    if len(info) < 28:
        raise ValueError("information stream too short")
    _, _, age = struct.unpack_from("<III", info)
    return uuid.UUID(bytes_le=info[12:28]), age


def store_key(guid, age):
    """The folder a symbol store files a PDB in: the GUID's 32 hex digits,
    then the age in hex, upper case (as symstore and the debuggers ask)."""
    return f"{guid.hex.upper()}{age:X}"
