/* A program outside the kit: draws an EAN-13 code with the kit's encoder, pastes it
 * into a camera-sized gray frame, reads the frame through the scanning interface and
 * parses a GS1 string with the data parser. Exits 0 when both give what they should. */
#include <korvane/kp_parser.h>
#include <korvane/kv_interface.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Enum constants are constant expressions in C, so they can size the static frame buffer in
   main(). */
enum { WIDTH = 640, HEIGHT = 480 };

/* Fills the frame with white and copies the encoded image into its middle. Returns 0 when the
   encoder yields no image. The centring offsets need an image no larger than the frame. */
static int drawFrame(uint8_t* frame, const char* digits) {
    KvOpaqueBarcodeEncoder* encoder = kv_barcode_encoder_new_with_symbology(KV_SYMBOLOGY_EAN13, 0);
    KvEncodedImage code;
    uint32_t width, height, row;

    kv_barcode_encoder_set_unit_size(encoder, 3);
    kv_barcode_encoder_set_height(encoder, 40);
    code = kv_barcode_encoder_create_image(encoder, digits);
    /* The encoded image is held apart from the encoder and is freed further down, once its rows
       are copied. */
    kv_barcode_encoder_release(encoder);
    if (code.data == NULL)
        return 0;
    width = kv_image_description_get_width(code.description);
    height = kv_image_description_get_height(code.description);
    memset(frame, 255, WIDTH * HEIGHT);
    /* Image rows follow each other without padding, frame rows are WIDTH bytes apart. An image 40
       rows high would start at frame row (480 - 40) / 2 = 220. */
    for (row = 0; row < height && row < HEIGHT; ++row)
        memcpy(frame + (size_t)(row + (HEIGHT - height) / 2) * WIDTH + (WIDTH - width) / 2, code.data + (size_t)row * width,
               width);
    kv_free(code.data);
    kv_image_description_release(code.description);
    return 1;
}

/* Returns 1 when exactly one recognized code equals the expected digits; other codes do not count
   against it. */
static int scanFrame(const uint8_t* frame, const char* expected) {
    KvOpaqueRecognitionContext* context = kv_recognition_context_new("outside");
    KvOpaqueBarcodeScannerSettings* settings = kv_barcode_scanner_settings_new();
    KvOpaqueBarcodeScanner* scanner;
    KvOpaqueImageDescription* description = kv_image_description_new();
    KvOpaqueBarcodeArray* codes;
    int found = 0, i;
    uint32_t c;

    kv_barcode_scanner_settings_set_symbology_enabled(settings, KV_SYMBOLOGY_EAN13, 1);
    kv_barcode_scanner_settings_set_code_duplicate_filter(settings, -1); /* each code once */
    scanner = kv_barcode_scanner_new_with_settings(context, settings);
    kv_image_description_set_layout(description, KV_IMAGE_LAYOUT_GRAY_8U);
    kv_image_description_set_width(description, WIDTH);
    kv_image_description_set_height(description, HEIGHT);
    kv_image_description_set_first_plane_row_bytes(description, WIDTH);
    kv_image_description_set_memory_size(description, WIDTH * HEIGHT);
    kv_recognition_context_start_new_frame_sequence(context);
    /* Shows the same picture up to three times. A failed frame ends the loop without an error of
       its own and surfaces only through the count of matches. */
    for (i = 0; i < 3; ++i)
        if (kv_recognition_context_process_frame(context, description, frame).status != KV_CONTEXT_STATUS_SUCCESS)
            break;
    codes = kv_barcode_scanner_session_get_all_recognized_codes(kv_barcode_scanner_get_session(scanner));
    for (c = 0; c < kv_barcode_array_get_size(codes); ++c) {
        const KvByteArray data = kv_barcode_get_data(kv_barcode_array_get_item_at(codes, c));
        /* Adds 1 for a match. The lengths are compared first, so memcmp stays within both buffers. */
        found += data.size == strlen(expected) && memcmp(data.data, expected, data.size) == 0;
    }
    printf("%u code(s), %d as expected\n", kv_barcode_array_get_size(codes), found);
    kv_barcode_array_release(codes);
    kv_image_description_release(description);
    kv_barcode_scanner_release(scanner);
    kv_barcode_scanner_settings_release(settings);
    kv_recognition_context_release(context);
    return found == 1;
}

static int parseGs1(void) {
    /* The literal is split because a hex escape takes in all hex digits that follow, and
       3103001234 would become part of it. The 0x1D separator ends the variable-length batch field
       AB; 3103 then carries the weight 001234 with three decimals. */
    const char data[] = "10AB\x1d" "3103001234";
    KvOpaqueRecognitionContext* context = kv_recognition_context_new("outside");
    KpOpaqueParser* parser = kp_parser_new_with_context(context, KP_PARSER_TYPE_GS1_AI, NULL);
    KpOpaqueParserResult* result = NULL;
    /* The chain stops at the first failure, so the parser and the result are used only once they
       exist. */
    int ok = parser != NULL && kp_parser_parse_string(parser, data, strlen(data), &result) &&
             kp_parser_result_is_ok(result) && kp_parser_result_get_field_by_name(result, "310x") != NULL;
    kp_parser_result_free(result);
    kp_parser_free(parser);
    kv_recognition_context_release(context);
    return ok;
}

int main(void) {
    /* Static storage keeps the 307200 bytes off the stack. */
    static uint8_t frame[WIDTH * HEIGHT];
    /* Thirteen digits with the check digit 7 at the end, since the scanner's text is compared with
       all of them. */
    const char digits[] = "5901234123457";
    /* drawFrame() must come first because it fills the buffer; when it fails the scan is skipped. */
    if (!drawFrame(frame, digits) || !scanFrame(frame, digits)) {
        fprintf(stderr, "the drawn EAN-13 code was not read\n");
        return 1;
    }
    if (!parseGs1()) {
        fprintf(stderr, "the GS1 string was not parsed\n");
        return 1;
    }
    return 0;
}
